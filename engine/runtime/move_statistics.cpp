#include "engine/runtime/move_statistics.h"

#include "platform/sync.h"
#include "problem/chess_problem.h"

namespace {

// A 32-bit millisecond tick: differences stay right across a wrap.
uint32_t TickCount32()
{
    return static_cast<uint32_t>(platform::GetTickCount64());
}

}  // namespace

TMoveStatisticsRecord::TMoveStatisticsRecord(const TMove& move, const std::atomic<uint64_t>& positionCounter,
                                             TMoveStatisticsList& statistics)
    : m_Move(move),
      m_pPositionCounter(&positionCounter),
      m_pStatistics(&statistics),
      m_nStartCount(positionCounter.load(std::memory_order_relaxed)),
      m_nStartTicks(TickCount32())
{
}

TMoveStatisticsRecord::~TMoveStatisticsRecord()
{
    if (m_bDismissed)
        return;
    TMoveStatisticsEntry entry;
    entry.m_Move = m_Move;
    entry.m_nPositions = static_cast<int64_t>(m_pPositionCounter->load(std::memory_order_relaxed) - m_nStartCount);
    entry.m_nMilliseconds = TickCount32() - m_nStartTicks;
    entry.m_nFlag = m_nFlag;
    if (m_pStatistics->m_bUnique) {
        for (const TMoveStatisticsEntry& existing : m_pStatistics->m_Entries)
            if (SameMove(existing.m_Move, m_Move))
                return;
    }
    m_pStatistics->m_Entries.push_back(entry);
}

void CommitDefenceStatistics(TChessProblem& problem, const TMoveStatisticsList& statistics)
{
    const std::vector<TMoveStatisticsEntry>& entries = statistics.m_Entries;
    if (entries.empty() || !problem.m_vAnalysedMoves.empty())
        return;
    problem.m_mMoveResults.clear();
    for (const TMoveStatisticsEntry& entry : entries)
        if (entry.m_nPositions != 0)
            problem.m_mMoveResults[entry.m_Move] = static_cast<int>(entry.m_nPositions);
    size_t winner = 0, slowest = 0;
    bool unansweredTaken = false;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].m_nMilliseconds > entries[slowest].m_nMilliseconds)
            slowest = i;
        if (!unansweredTaken && entries[i].m_nFlag == 0) {
            unansweredTaken = true;
            winner = i;
        } else if (entries[i].m_nPositions > entries[winner].m_nPositions) {
            winner = i;
        }
    }
    if (entries[winner].m_nPositions <= 0)
        return;
    const uint32_t slowestTime = entries[slowest].m_nMilliseconds;
    if (entries[winner].m_nPositions <= 32 && slowestTime > 50 && entries[winner].m_nMilliseconds < slowestTime / 3)
        winner = slowest;
    problem.SetAnalysedMoveFlag(entries[winner].m_Move, true);
}
