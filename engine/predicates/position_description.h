// Whether the 64 squares say everything about a position that decides its
// value: what a register keyed by the squares alone may answer for.
#pragma once

#include "board/chessboard.h"

// No move-veto mode, no castling right left for either side (king and rook
// on their start squares here and at the root of the search, and no move
// of the line ended on either square), and no en-passant capture possible.
// A position without a search behind it counts a king and rook on their
// start squares as a right left.
bool IsPositionDescribedBySquares(const TChessboard& position);
