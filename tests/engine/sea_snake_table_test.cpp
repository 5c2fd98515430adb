// The sea-snake square table: the plan's own squares, the cache entry it
// stores, the result square it writes, and two threads computing tables of
// one problem's cache at once without a deadlock (each finishes within a
// generous bound while a third thread keeps looking entries up).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "board/perft.h"
#include "engine/predicates/position_analysis_cache.h"
#include "engine/runtime/search_data.h"
#include "engine/white/sea_snake_table.h"
#include "problem/chess_problem.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

// A black bishop pendulum on d4 and e5, the white king to approach b2.
const char* const PendulumFen = "7k/8/8/4p3/3b4/8/8/K7 w - - 0 1";

void SetRecord(TChessboard& p, const char* a, const char* b, const char* c)
{
    EnsureSearchData(p);
    TSeaSnakeRecord& record = SearchDataOf(p)->m_SeaSnake;
    record.Clear();
    record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq(a));
    record.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq(b));
    record.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq(c));
    record.m_Record[SS_PIECE] = p.m_Squares[Sq(a)];
}

}  // namespace

TEST(SeaSnakeTable, PlanSquaresAreSetAndTheTableIsCached)
{
    TChessProblem problem;
    StartPositionAnalysisCache(problem);
    TRootPosition root(PendulumFen, 4);
    TChessboard& p = root.Board();
    p.m_pProblem = &problem;
    SetRecord(p, "d4", "e5", "b2");
    TSeaSnakeRecord& record = SearchDataOf(p)->m_SeaSnake;
    TSeaSnakeRecord output = record;
    TSeaSnakeRouteMap routes;
    TSeaSnakeRecord* answer = ComputeSeaSnakeTable(p, &output, record, routes);
    ASSERT_EQ(answer, &output);
    EXPECT_EQ(output.m_SquareTable[Sq("d4")], 0);
    EXPECT_EQ(output.m_SquareTable[Sq("e5")], 0);
    EXPECT_EQ(output.m_SquareTable[Sq("b2")], 1);
    EXPECT_NE(PositionAnalysisCacheOf(problem)->Find(p, Sq("d4"), Sq("e5")), nullptr);
    EXPECT_TRUE(record.m_Record[SS_TURN_BACK] < 64 || record.m_Record[SS_TURN_BACK] == NoSquare);
    // Without a problem there is no cache: no entry, no result square.
    TRootPosition bare(PendulumFen, 4);
    SetRecord(bare.Board(), "d4", "e5", "b2");
    TSeaSnakeRecord& bareRecord = SearchDataOf(bare.Board())->m_SeaSnake;
    TSeaSnakeRecord bareOutput = bareRecord;
    ComputeSeaSnakeTable(bare.Board(), &bareOutput, bareRecord, routes);
    EXPECT_EQ(bareRecord.m_Record[SS_TURN_BACK], NoSquare);
    p.m_pProblem = nullptr;
}

TEST(SeaSnakeTable, TwoThreadsComputeTablesOfOneCacheAtOnce)
{
    TChessProblem problem;
    StartPositionAnalysisCache(problem);
    TPositionAnalysisCache* cache = PositionAnalysisCacheOf(problem);
    const char* const fens[2] = {PendulumFen, "7k/8/8/4p3/3b4/8/7P/1K6 w - - 0 1"};
    std::atomic<bool> done{false};
    auto compute = [&](int which) {
        TRootPosition root(fens[which], 8);
        TChessboard& p = root.Board();
        p.m_pProblem = &problem;
        SetRecord(p, "d4", "e5", "b2");
        for (int i = 0; i < 300; ++i) {
            TSeaSnakeRecord& record = SearchDataOf(p)->m_SeaSnake;
            TSeaSnakeRecord output = record;
            TSeaSnakeRouteMap routes;
            ComputeSeaSnakeTable(p, &output, record, routes);
            if (!cache->FindOrCompute(p, Sq("d4"), Sq("e5")))
                return false;
        }
        p.m_pProblem = nullptr;
        return true;
    };
    auto first = std::async(std::launch::async, compute, 0);
    auto second = std::async(std::launch::async, compute, 1);
    std::thread reader([&] {
        while (!done.load())
            cache->Size();
    });
    const auto bound = std::chrono::seconds(60);
    const bool finished = first.wait_for(bound) == std::future_status::ready &&
                          second.wait_for(bound) == std::future_status::ready;
    done = true;
    if (!finished) {
        // A deadlock: the threads cannot be joined; end the test program.
        ADD_FAILURE() << "the table computations did not finish";
        std::_Exit(1);
    }
    reader.join();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(cache->Size(), 2u);
}
