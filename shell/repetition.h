// Whether the shown position (Black to move) repeats an earlier one of the
// line that led to it: Black's defence then counts as preventing mate.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// True when, walking back two plies at a time over reversible moves only
// (no pawn move, no capture; a pass counts as reversible), an ancestor at
// least four plies back has the same squares and the same black castling
// rights, and its plies left have position's parity, are not 0 and do not
// exceed workingPlies.
bool IsPositionRepetition(const TChessboard& position, uint16_t workingPlies);
