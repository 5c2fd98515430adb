#include "board/lock_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "board/move_statistics.h"
#include "board/solve_job.h"
#include "engine/runtime/search_data.h"
#include "platform/ui/message_pump.h"

namespace {

// Whether another thread could take the section now.
bool IsFreeForOthers(platform::TCriticalSection& section)
{
    bool free = false;
    std::thread([&] {
        free = section.TryEnter();
        if (free)
            section.Leave();
    }).join();
    return free;
}

TEST(CriticalSectionGuard, LeaveThenDestroyLeavesOnce)
{
    platform::TCriticalSection section;
    section.Enter();  // held once outside the guard
    {
        TCriticalSectionGuard guard(section, true);
        EXPECT_EQ(guard.m_nCount, 1);
        guard.Leave();
        EXPECT_EQ(guard.m_nCount, 0);
    }
    EXPECT_FALSE(IsFreeForOthers(section));  // still held by the outer entry
    section.Leave();
    EXPECT_TRUE(IsFreeForOthers(section));
}

TEST(CriticalSectionGuard, ScopeExitLeaves)
{
    platform::TCriticalSection section;
    {
        TCriticalSectionGuard guard(section, true);
        EXPECT_FALSE(IsFreeForOthers(section));
    }
    EXPECT_TRUE(IsFreeForOthers(section));
    try {
        TCriticalSectionGuard guard(section, true);
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(IsFreeForOthers(section));
}

TEST(CriticalSectionGuard, GuardWithoutEnteringDoesNothing)
{
    platform::TCriticalSection section;
    section.Enter();
    {
        TCriticalSectionGuard guard(section, false);
        EXPECT_EQ(guard.m_nCount, 0);
    }
    EXPECT_FALSE(IsFreeForOthers(section));
    section.Leave();
    {
        TCriticalSectionGuard guard(section, false);
        EXPECT_TRUE(IsFreeForOthers(section));
        guard.Enter();
        EXPECT_FALSE(IsFreeForOthers(section));
    }
    EXPECT_TRUE(IsFreeForOthers(section));
}

TEST(MessagePump, HeadlessReturnsAtOnce)
{
    platform::ui::PumpMessages(nullptr);
}

TEST(MoveStatistics, DuplicatesFlagAndDismissedRecords)
{
    std::atomic<uint64_t> counter{100};
    const TMove defence = MakeMove(52, 36);
    for (uint8_t unique : {uint8_t{1}, uint8_t{0}}) {
        TMoveStatisticsList list;
        list.m_bUnique = unique;
        {
            auto record = std::make_unique<TMoveStatisticsRecord>(defence, counter, list);
            counter += 25;
            record->m_nFlag = 1;
        }
        {
            TMove same = defence;
            same.m_nPromotion = MOVE_MARK_80;  // marks above the kind do not make another move
            TMoveStatisticsRecord record(same, counter, list);
            counter += 5;
        }
        ASSERT_EQ(list.m_Entries.size(), unique ? 1u : 2u);
        EXPECT_EQ(list.m_Entries[0].m_nPositions, 25);
        EXPECT_EQ(list.m_Entries[0].m_nFlag, 1);
        EXPECT_TRUE(SameMove(list.m_Entries[0].m_Move, defence));
        {
            TMoveStatisticsRecord record(MakeMove(1, 2), counter, list);
            record.m_bDismissed = 1;
        }
        EXPECT_EQ(list.m_Entries.size(), unique ? 1u : 2u);
    }
}

TEST(SolveJob, DeleteFreesPositionAndSearchData)
{
    auto* job = new TSolveJob;
    job->m_pPosition = ChessboardConstruct(new TChessboard, true);
    job->m_ResultMoves.push_back(MakeMove(12, 28));
    DeleteSolveJob(job);  // the sanitizer build checks that nothing leaks
    DeleteSolveJob(nullptr);
}

}  // namespace
