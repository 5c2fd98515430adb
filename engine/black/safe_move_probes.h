// Does White have a safe move, one after which Black cannot take the moved
// piece at once?
#pragma once

#include "board/chessboard.h"

// A one-square step of the white king from `from` to `to` that unmasks a
// white line piece of the right kind onto the black king: king and black
// king on one open line, the step leaving it, the first man behind the
// white king a white rook or queen (file, rank) or bishop or queen
// (diagonal).
bool IsDiscoveringKingStep(const TChessboard& position, int from, int to);
// White has a legal move (king steps only when they unmask a line) onto a
// square where, with the move's from-square vacated, Black cannot capture.
// No move is made. With Black to move the answer is for the position after
// a Black pass; false when Black is in check.
bool HasSafeLegalWhiteMove(TChessboard& position);
