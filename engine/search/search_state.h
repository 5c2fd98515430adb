// What the mate search keeps per thread beside the search data's other
// fields: probe nesting, the node switches that forbid splitting or storing,
// and the values that nodes hand to each other.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TSearchNodeState {
    int8_t m_nKeyQueenSquare;          // -1 none; recorded by the first black node below the root
    uint8_t m_nProbeNesting;           // non-zero while a quicker-mate probe runs
    uint16_t m_nProbeAdditionalMoves;  // additional moves a probe may use
    uint8_t m_bAdditionalMovesFlag;    // a mate was found thanks to the additional moves
    uint16_t m_nProbeStartPlies;       // plies left where the outermost probe started
    uint8_t m_bBlockedFigureFirstAttempt;  // try the white node under SH_DONTLETFIGUREUNBLOCK first
    uint8_t m_bDontLetBlackKingMove;   // first parameter of SH_KEEPKINGONTHEEDGE
    TMove m_CurrentRootMove;           // root move under search
    uint8_t m_bNoStore;                // the temporary register must not be filled
    uint8_t m_bNoPool;                 // no worker pool for this thread
    uint8_t m_bNoSplit;                // no level hand-over for this thread
    uint8_t m_HandOverVeto[2];
    uint16_t m_nLevelMarker;           // 0xFFFF allows a level hand-over
    uint8_t m_bFinalPassSwitch;        // the final pass without heuristics runs
    uint8_t m_bThreadRequestBlock;     // the root may not ask for another thread count
    int32_t m_nResultReason;           // detail of a doubtful answer for the move log
    uint64_t m_nLastProgressTick;      // time of the last progress call
    TMove m_MatingMove;                // mating move recorded under SH_ZUGZWANGTRIANGLES
};

void ResetSearchNodeState(TSearchNodeState& state);
