// How many of the black figures listed as blocked at the root of the solve
// are still blocked in a position.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// At the root, or when none of the kind was blocked there, the counts
// stored with the list. Below the root the figures' own blocked tests are
// not built yet, and none is counted as still blocked: a caller then takes
// the figures as free, which only keeps it from a shortcut.
uint8_t CountStillBlockedBlackQueens(const TChessboard& position);
uint8_t CountStillBlockedBlackRooks(const TChessboard& position);
uint8_t CountStillBlockedBlackBishops(const TChessboard& position);
