// How far a Black move frees one of the listed blocked figures that is
// still nearly blocked.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The free ways of the black bishop, rook or queen on the square (its own
// directions whose first two squares are on the board and empty), or of a
// knight (its jump squares without a black piece), counted up to 2; 0 for
// any other piece.
uint8_t CountFreeWays(const TChessboard& position, int square);
// The Black move from `from` to `to`, on the position before it: 2 when it
// opens a whole free way to a listed blocked figure (a knight whose jump
// square it leaves, a line piece whose neighbour on its line steps away
// with the square beyond it free), 1 when it frees a single square, 0
// otherwise. The figures are taken on the squares where they were listed;
// the first figure that answers decides. The board is only read.
uint8_t RateBlockedFigureRelease(const TChessboard& position, int from, int to);
