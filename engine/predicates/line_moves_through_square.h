// White moves that bring a line piece onto the black king's line beyond a
// square: a man on the square is then pinned, an empty square is looked
// through at the king.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

// The moves (at most MAX_MOVES) for the square (file, rank) on a file, rank
// or diagonal of the black king with the squares between empty: line
// pieces moving onto the line beyond the square, men in front of a line
// piece stepping off it, promotions onto it, and the castlings that bring a
// rook to d1 or f1 below the square. Line pieces found by scanning the
// board.
int ListLineMovesThroughSquare(TChessboard& position, TMove* out, int file, int rank);
// The same with White's queen, rooks and bishops taken from the tracked
// squares.
int ListLineMovesThroughSquareTracked(TChessboard& position, TMove* out, int file, int rank);
