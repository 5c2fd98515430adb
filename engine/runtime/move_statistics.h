// The search effort spent on one black defence: positions searched and
// milliseconds, recorded when the defence's search ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "board/chessboard.h"

struct TMoveStatisticsEntry {
    TMove m_Move;
    int64_t m_nPositions;       // positions searched for the defence
    uint32_t m_nMilliseconds;
    uint8_t m_nFlag;            // 1 when a quicker-mate probe answered the defence
};

// Owned by the black node's caller and touched only on that thread.
struct TMoveStatisticsList {
    std::vector<TMoveStatisticsEntry> m_Entries;
    uint8_t m_bUnique = 0;      // an entry for an equal move is not added twice
};

// Made when a defence's search starts and deleted when it ends (the black
// node holds it in an owning pointer, so also on unwinding); deletion writes
// the entry unless the record was dismissed.
struct TMoveStatisticsRecord {
    TMove m_Move;
    const std::atomic<uint64_t>* m_pPositionCounter;  // the problem's counter of positions searched
    TMoveStatisticsList* m_pStatistics;
    uint64_t m_nStartCount;
    uint32_t m_nStartTicks;
    uint8_t m_nFlag = 0;
    uint8_t m_bDismissed = 0;   // the defence refuted the try, or its search returned a negative code

    TMoveStatisticsRecord(const TMove& move, const std::atomic<uint64_t>& positionCounter,
                          TMoveStatisticsList& statistics);
    ~TMoveStatisticsRecord();
    TMoveStatisticsRecord(const TMoveStatisticsRecord&) = delete;  // one entry per record
    TMoveStatisticsRecord& operator=(const TMoveStatisticsRecord&) = delete;
};

struct TChessProblem;

// Ends the statistics of the top of a black-defence search that found no
// refutation (the problem's analysed moves are still empty): every defence's
// count of positions goes into the problem's move results, and the best
// defence is added to its analysed moves. The best is the one that took the
// most positions, except that the first one after the first that no
// quicker-mate probe answered is taken whatever its count; when the winner
// took at most 32 positions while another took over three times its time
// (and more than 50 ms), the slowest one wins instead.
void CommitDefenceStatistics(TChessProblem& problem, const TMoveStatisticsList& statistics);
