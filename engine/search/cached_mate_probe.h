// The quick mate answer of the auxiliary probe's black node: the temporary
// register first, then the small mate tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

constexpr uint8_t CACHED_MATE_UNDECIDED = 254;

// White, to move, mates within the plies left: 1 yes, 0 the register knows
// there is no mate within them, CACHED_MATE_UNDECIDED otherwise. The mate
// tests run only when the caller's remaining probe depth is 6 or more, and
// they never answer 0.
uint8_t HasWhiteMateInOneCached(TChessboard& position, int depth);
