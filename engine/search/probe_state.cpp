#include "engine/search/probe_state.h"

#include <cstring>

void ResetProbeSearchState(TProbeSearchState& state)
{
    std::memset(&state, 0, sizeof state);
}
