#include "engine/heuristics/problem_heuristic_values.h"

// The problem record is not complete in this library yet; until it is, every
// problem reads as the defaults (no key line, no key diagonal, quick mode,
// solved from the start position).
TProblemHeuristicValues ReadProblemHeuristicValues(const TChessProblem* /*problem*/)
{
    return TProblemHeuristicValues{};
}
