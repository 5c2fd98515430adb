#include "engine/search/search_state.h"

#include <cstring>

void ResetSearchNodeState(TSearchNodeState& state)
{
    std::memset(&state, 0, sizeof state);
    state.m_nKeyQueenSquare = -1;
    state.m_nLevelMarker = 0xFFFF;
    // Every root move the earlier passes left undecided is searched once
    // more without heuristics, so that a heuristic pass never costs a key.
    state.m_bFinalPassSwitch = 1;
}
