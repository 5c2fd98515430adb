// White's side of a locked position: white men stuck behind protected black
// pawns, white pieces without a useful move, and squares only such pieces
// attack.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Every first-step square of the white piece holds a white man other than
// the king (a bishop's or queen's diagonal step onto an edge square next to
// the black king that no other white piece covers counts as shut too).
bool IsWhitePieceHemmedIn(const TChessboard& position, int square);
// The same with the white king shutting a square too.
bool IsWhitePieceStuck(const TChessboard& position, int square);
// With the white king lifted, a square next to it holds no white piece and
// Black does not attack it.
bool HasWhiteKingFlightSquare(TChessboard& position);

// Every white man but the queens (and the pawns while White has no queen)
// stands below the seventh rank under a black pawn that a black piece
// protects.
bool AreWhitePiecesBlockedByProtectedPawns(const TChessboard& position);
// The white piece is hemmed in, or is a knight whose every jump is shut.
bool IsWhitePieceBlocked(const TChessboard& position, int square);
// White bishops, rooks, queens and knights that are blocked.
uint8_t CountBlockedWhitePieces(const TChessboard& position);
// A hemmed-in white piece (no king, no pawn) attacks the square directly.
bool IsSquareAttackedByHemmedWhitePiece(const TChessboard& position, int file, int rank);
