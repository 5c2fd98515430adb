// Per-thread values of the small mate probes: the depth probe the white
// candidate generator runs, the iterative-deepening probe of the defence
// filters, and the probe with a private register.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

class TAggregatedTemporaryChessboardRegister;

// Plain values: the search data zeroes them on reset and copies them into
// clones byte for byte.
struct TSmallProbeState {
    uint16_t m_nProbeDepth;         // depth of the generator's running depth probe, in plies
    uint16_t m_nProbeTargetPlies;   // plies left below which the probe's top node stands (plies left - depth)
    uint8_t m_bProbeDone;           // the generator's depth probe has run for this node
    const TChessboard* m_pDeepeningRoot;  // position of the outermost running deepening probe
    uint16_t m_nDeepeningLimit;     // depth limit of the deepening probe, in plies
    TMove m_StoredProbeMove;        // first move of the last successful queen probe
    // The register of a probe that must leave the problem's register alone;
    // owned by that probe, null outside it.
    TAggregatedTemporaryChessboardRegister* m_pPrivateRegister;
};
