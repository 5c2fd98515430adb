// The problem's values that the heuristics texts and the parameters word
// read: the key line and key diagonal, the safe-mode flag and whether the
// problem is solved from a position reached on the board.
#pragma once

#include <cstdint>

struct TChessProblem;

struct TProblemHeuristicValues {
    uint8_t m_nKeyLine = 0;            // file of SH_KEYLINE, 0 = a .. 7 = h
    uint16_t m_nKeyDiagonal = 0xFFFF;  // SH_KEYDIAGONAL: first square low byte, second high byte
    uint8_t m_bSafeMode = 0;
    uint8_t m_bSolvingFromCurrent = 0;
};

// The values of the problem; the defaults above for a missing problem.
TProblemHeuristicValues ReadProblemHeuristicValues(const TChessProblem* problem);
