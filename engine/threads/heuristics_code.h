// The heuristics parameters word that follows the special-heuristics word.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

uint32_t ComputeHeuristicsCode(const TChessboard& position);
