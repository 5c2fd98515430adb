// Per-thread values of the quicker-mate probes, the pass-1 move tests and
// the blocked-figure bookkeeping that the node state does not hold.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TProbeSearchState {
    uint16_t m_nReducedMoves;              // moves the current quicker-mate attempt saves
    uint8_t m_bRestrictAllowanceToOnePiece;  // allowance only with one white piece and no black ones
    const TChessboard* m_pProbeStartPosition;  // position of the outermost probe
    uint8_t m_bPinnedRookProbe;            // the pinned-rook threat search runs
    uint8_t m_nPruningNesting;             // non-zero while black-node pruning runs
    uint8_t m_nDeepeningNesting;           // non-zero while the filter's deepening probe runs
    uint16_t m_nCandidateProbeDepthCap;    // depth limit left by White's candidate probe
    uint8_t m_bHeuristicsFallback;         // "Enable heur.fallback" of the heuristics dialog
    uint8_t m_bOneEdgeSwitch;              // SH_ASSERTBLACKKINGSURROUNDED counts one edge flight only
    uint8_t m_bBlockedFigureTest;          // the blocked-figure move test is on
    uint8_t m_nForcedMateParameter;        // parameter byte of SH_FINDFORCEDMATE
    uint16_t m_nBlockingPly;               // plies left where the last blocked figure was added
    uint8_t m_bPawnFigures;                // pawns (and pieces promoted from them) may be blocked figures
    uint8_t m_nPawnFiguresNext;            // second blocking byte, cleared with each addition
    TSquareSet m_ReductionSquares[2];      // first and second reduction square sets
};

void ResetProbeSearchState(TProbeSearchState& state);
