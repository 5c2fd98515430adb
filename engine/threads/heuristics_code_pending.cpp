#include "engine/threads/heuristics_code.h"

// Until the parameters of each heuristic are computed, the word carries none.
uint32_t ComputeHeuristicsCode(const TChessboard& /*position*/)
{
    return 0;
}
