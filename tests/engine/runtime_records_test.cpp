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

TEST(SearchData, WorkerCopiesCloneTheSearchState)
{
    TOwnedChessboard board;  // the test environment installs the search's records
    ASSERT_TRUE(board->m_pSearchData->m_bSearchData);
    SearchDataOf(*board)->m_PlyResult[7] = 42;
    board->m_pSearchData->m_pPlyStack[3].m_nMoves = 9;
    TChessboard copy;
    CopyChessboardForWorker(&copy, board.get());
    ASSERT_TRUE(copy.m_pSearchData->m_bSearchData);
    EXPECT_EQ(SearchDataOf(copy)->m_PlyResult[7], 42);
    EXPECT_EQ(copy.m_pSearchData->m_pPlyStack[3].m_nMoves, 9);
    EXPECT_EQ(copy.m_pSearchData->m_pStartBoard, &copy);
    EXPECT_EQ(copy.m_pSearchData->m_pRootBoard, &copy);
    ChessboardRelease(&copy);
}

// A record made before the search was installed (a problem read from a file)
// becomes a full search data with the same line when a solve needs it.
TEST(SearchData, EnsureSearchDataKeepsTheLine)
{
    SetSearchLineMaker(nullptr);
    TOwnedChessboard board;
    InstallSearchDataMaker();
    ASSERT_FALSE(board->m_pSearchData->m_bSearchData);
    board->m_pSearchData->m_pPlyStack[5].m_nMoves = 11;
    EnsureSearchData(*board);
    ASSERT_TRUE(board->m_pSearchData->m_bSearchData);
    EXPECT_EQ(board->m_pSearchData->m_pStartBoard, board.get());
    EXPECT_EQ(board->m_pSearchData->m_pRootBoard, board.get());
    EXPECT_EQ(board->m_pSearchData->m_pPlyStack[5].m_nMoves, 11);
    EXPECT_EQ(board->m_pSearchData->m_pPlyStack[5].m_pSearchData, board->m_pSearchData);
    EXPECT_EQ(SearchDataOf(*board)->FindForcedMateLevel, 2);  // reset values, not zeros
}

}  // namespace
