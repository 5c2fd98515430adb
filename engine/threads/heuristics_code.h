// The heuristics parameters word: the parameters of the heuristics switched
// on in a position packed into one number, so that the pair (special-
// heuristics word, parameters word) names the exact setting a position is
// searched under. It keys the problem's node statistics and the register's
// per-setting data, so the packing is part of those keys' format.
#pragma once

#include <cstdint>

struct TChessboard;

// The parameters word of the position; 0 when its special-heuristics word is 0.
uint32_t ComputeHeuristicsCode(const TChessboard& position);

// Sets the position's special-heuristics word and the parameters word that
// follows it.
void SetSpecialHeuristics(TChessboard& position, uint32_t word);
// Recomputes the parameters word after a parameter field changed.
void RefreshHeuristicsCode(TChessboard& position);
