// The small-material key of a position and the numbered jobs of a
// brute-force pass.
#pragma once

#include <cstdint>
#include <set>

#include "board/chessboard.h"
#include "platform/sync.h"

// One hexadecimal digit per man besides the kings (white queen 1 ... black
// pawn 10), doubled; 0 with more than five men or kings alone.
uint64_t GetSmallMaterialKey(const TChessboard& position);
// A job number not in the set, starting at G + G / 2 for G logical
// processors; the number joins the set.
int16_t AllocateJobNumber(std::set<int16_t>& jobs, platform::TSpinFlag& lock, int processors);
// Empties the set; its former size.
size_t ClearJobNumbers(std::set<int16_t>& jobs, platform::TSpinFlag& lock);
