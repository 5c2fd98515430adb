// The search runtime's small records: move statistics and solve jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/runtime/move_statistics.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/solve_job.h"

namespace {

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
