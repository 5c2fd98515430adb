// The chess rules the forced-mate board tests repeat many times over, fixed
// once: a piece leaving its square without exposing its king, a black pawn's
// capture, and captures on a square by either side. Black's capture on a
// square is CanBlackTakeOn (engine/predicates/piece_geometry.h).
#pragma once

#include "board/chessboard.h"

// The black piece on `piece` may go to `target` without exposing its king.
bool IsFreeOfBlackPin(const TChessboard& position, int piece, int target);
// The same for a white piece and the white king.
bool IsFreeOfWhitePin(const TChessboard& position, int piece, int target);
// A black pawn diagonally in front of (file, rank) may legally take on it.
bool CanBlackPawnTakeOn(const TChessboard& position, int file, int rank);
// White, to move, can capture on the square at once (en passant included).
bool CanWhiteTakeOn(TChessboard& position, int square);
