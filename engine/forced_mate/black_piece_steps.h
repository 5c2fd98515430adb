// What a single black piece can still do: a legal first step, a safe queen
// check, and the directions a black rook or queen on a square could use
// without losing itself.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// A first step of the black line piece or knight on (file, rank) onto a
// square holding no black man, the pin rule obeyed.
bool HasBlackRookStep(const TChessboard& position, int file, int rank);
bool HasBlackBishopStep(const TChessboard& position, int file, int rank);
bool HasBlackKnightJump(const TChessboard& position, int file, int rank);
// The black queen on the square has a legal checking move onto a square
// where White cannot take it (the queen's origin counted empty).
bool HasSafeBlackQueenCheck(TChessboard& position, int square);
// The directions (excluded: file offset in the low byte, rank offset in the
// high byte, each -1, 0 or 1; the queen also skips its opposite) that a
// black rook (kind KIND_ROOK) or queen (KIND_QUEEN) on the square could use
// without losing itself.
int CountSafeSquaresAroundSquare(TChessboard& position, int square, uint16_t excluded, uint8_t kind);
