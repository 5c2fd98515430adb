// Trials of the blocked-figure list: a figure stays listed only while a
// trial search with the rule on still finds the mate.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The cache of trial results kept for one run of the heuristics selection.
struct TBlockedFigureTrialCache;

// Tries the listed blocked figures (one entry, or all for 255) and removes
// those whose trial fails; the number removed. The trials are not built
// yet: no entry is removed, so every listed figure stays (the list is a
// heuristic of the first pass, which the passes without it prove).
uint8_t PruneBlockedFigureList(TChessboard& position, uint8_t index, TBlockedFigureTrialCache* cache);
