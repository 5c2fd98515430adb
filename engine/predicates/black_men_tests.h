// Black's men near the black king, whether Black's pieces can move at all,
// a lone white queen covering a square with check, and a black queen
// without a safe square. (The counts of black men and pawns near the king
// live in black_mobility.h and board/material_predicates.h.)
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// A black pawn on a square next to the black king.
bool HasBlackPawnNextToBlackKing(const TChessboard& position);
// Black bishops, rooks, queens and knights next to the black king.
uint8_t CountBlackNonPawnPiecesNextToBlackKing(const TChessboard& position);
// Every black bishop, rook, queen and knight has all its step squares held
// by black men other than the king: none of them can move.
bool AreBlackPiecesSelfBlocked(const TChessboard& position);
// In the black-node position: White's last move took a black figure and
// Black's figures left (if any) are walled in by their own men.
bool AreBlackPiecesImmobileAfterMove(const TChessboard& position);
// White's only queen, with a check onto (file, rank) or onto a square whose
// line reaches it, takes the square under safe control.
bool CanWhiteQueenCoverSquareSafely(TChessboard& position, int file, int rank);
// Every square the black queen on square could go to is lost for it: a
// white pawn takes there, or White attacks it and Black does not defend it.
bool IsBlackQueenTrapped(TChessboard& position, int square);
