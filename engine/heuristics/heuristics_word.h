// Names and texts of the special-heuristics word. The texts are the same in
// every user language: they name the heuristics by their identifiers.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/heuristics/problem_heuristic_values.h"
#include "engine/heuristics/special_heuristics.h"
#include "problem/heuristic_names.h"

struct TChessboard;

// The parameter text of one bit for the position (empty when the bit has no
// parameters or none is set, or when there is no position). The problem's
// values are read from the position's problem, or taken as given.
std::string GetSpecialHeuristicParams(uint32_t bit, const TChessboard* position);
std::string GetSpecialHeuristicParams(uint32_t bit, const TChessboard* position,
                                      const TProblemHeuristicValues& problemValues);

// The readable list of the position's heuristics: names from bit 0 upwards,
// each with its parameters in parentheses, joined by ", ", then " QuickMode"
// and " (CannotApplyDLFUDynamically)" where they apply.
std::string GetSpecialHeuristicsText(const TChessboard* position, bool quickMode);
std::string GetSpecialHeuristicsText(const TChessboard* position, bool quickMode,
                                     const TProblemHeuristicValues& problemValues);
