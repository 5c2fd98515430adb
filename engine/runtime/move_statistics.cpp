#include "engine/runtime/move_statistics.h"

#include "platform/sync.h"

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
