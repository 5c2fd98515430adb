// Black pawn counts, black pawn move tests and tests on Black's last move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

int CountAdvancedBlackPawns(const TChessboard& position, uint8_t flag);
// Pawns in the box of a + 1 files and ranks either side of the black king.
int CountBlackPawnsAroundBlackKing(const TChessboard& position, uint8_t a);
int CountWhitePawnsAroundBlackKing(const TChessboard& position, uint8_t a);
// A black pawn with an empty square ahead or a white piece diagonally
// ahead (pins not looked at).
bool HasMobileBlackPawn(const TChessboard& position);
// The black pawn on the square has a legal push, capture or en passant as
// far as pins go.
bool CanBlackPawnMoveLegally(TChessboard& position, int square);
// With blocked figures listed: a black figure of the search data's list of
// figures found blocked can be freed by a legal move of a black pawn next
// to it on one of its lines (a knight: a knight's jump away).
bool CanPawnMoveFreeListedBlackPiece(TChessboard& position);
bool CanBlackPawnCaptureFrom(const TChessboard& position, int square);
bool CanBlackPawnCaptureLegally(const TChessboard& position);

// The piece Black just moved stands on a square a black pawn promoted on.
bool IsLastMoveByPromotedBlackPiece(const TChessboard& position);
bool IsWhiteKingOnNeighbourFileAbove(const TChessboard& position, int file, int rank);
int CountBlackPawnsInFrontOfSquare(const TChessboard& position, int file, int rank);
bool DoBlackPawnsStopWhitePawn(const TChessboard& position, int file, int rank);
bool HasBlackPawnNearOwnKingLow(const TChessboard& position);
// 1 when Black's last move took a minor piece from an undefended edge square
// to a defended inner one (a bishop only from one free diagonal neighbour to
// more); 0 otherwise.
int TestBlackMinorLeftEdge(const TChessboard& position);
