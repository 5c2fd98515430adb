// The worker pool of the white nodes below the multithreading levels: its
// budgets and priorities, its stop, and a search with pools that gives the
// published keys, also when no job can be started.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/search_data.h"
#include "engine/threads/worker_pool.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::LongMate;
using solve_support::MakeProblem;
using solve_support::Solve;
using solve_support::UciSet;


// A problem whose start position stands for a white node with the given
// plies left below a root of rootPlies, with L multithreading levels and S
// scheduler levels.
struct TPoolNode {
    std::unique_ptr<TChessProblem> m_pProblem;
    TChessboard* m_pNode;
    TPoolNode(int rootPlies, int plies, int L, int S)
    {
        m_pProblem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
        m_pProblem->m_nMultithreadingLevels = static_cast<uint8_t>(L);
        m_pProblem->m_nSchedulerLevels = static_cast<uint8_t>(S);
        m_pNode = m_pProblem->m_pStartBoard;
        m_pNode->m_nRootMoves = static_cast<uint16_t>(rootPlies);
        m_pNode->m_nMoves = static_cast<uint16_t>(plies);
    }
};

// With no other job running, a slot's budget is the long one of its depth:
// 6 s below the scheduler levels, else the table's first row by the depth
// k below them (0 down to -8).
TEST(WorkerPool, LongBudgetByDepth)
{
    const int L = 1, S = 6, root = 41;
    const struct {
        int m_nK;
        int m_nBudget;
    } rows[] = {{1, 6}, {0, 3}, {-1, 5}, {-2, 11}, {-3, 17}, {-4, 21}, {-5, 25}};
    for (const auto& row : rows) {
        // d = ((root - 2L - plies + 2) >> 1) = S + k
        const int plies = root - 2 * L + 2 - 2 * (S + row.m_nK);
        SCOPED_TRACE("k " + std::to_string(row.m_nK) + ", plies " + std::to_string(plies));
        TPoolNode node(root, plies, L, S);
        TWorkerPool pool(node.m_pNode, nullptr, 0);
        EXPECT_EQ(SlotWaitBudget(pool, 0), row.m_nBudget);
        EXPECT_EQ(SlotWaitBudget(pool, 5), row.m_nBudget);  // no earlier slot runs
    }
}

TEST(WorkerPool, ThreadPriorityStepsDown)
{
    const int rows[][2] = {{15, 2}, {2, 1}, {1, 0}, {0, -1}, {-1, -2}, {-2, -15}, {-15, -15}, {7, 7}};
    for (const auto& row : rows)
        EXPECT_EQ(LowerThreadPriority(row[0]), row[1]) << row[0];
}

// Without a pause the whole wait counts as running time; a pause of the
// pool's jobs after the wait began ends the running time there.
TEST(WorkerPool, RunningTimeOfAWait)
{
    TPoolNode node(31, 21, 1, 6);
    TWorkerPool pool(node.m_pNode, nullptr, 0);
    const uint64_t start = platform::GetTickCount64();
    EXPECT_EQ(ElapsedWaitTime(pool, start, 300, false), 300u);
    platform::Sleep(20);
    PauseAllJobs(pool, 1);
    const uint64_t paused = pool.m_PauseTicks[0];
    platform::Sleep(20);
    EXPECT_EQ(ElapsedWaitTime(pool, start, 300, true), paused - start);
    PauseAllJobs(pool, 0);
    platform::Sleep(20);
    const uint64_t ran = ElapsedWaitTime(pool, start, 300, false);
    EXPECT_GE(ran, paused - start);
    EXPECT_LE(ran, platform::GetTickCount64() - start);
}

// A pool whose node is stopped hands out no job.
TEST(WorkerPool, AStoppedNodeDispatchesNothing)
{
    TPoolNode node(31, 21, 1, 6);
    TWorkerPool pool(node.m_pNode, nullptr, 0);
    node.m_pProblem->RequestStop();
    EXPECT_TRUE(IsWorkerPoolStopping(pool));
    TChessboard& child = SearchDataOf(*node.m_pNode)->m_pPlyStack[20];
    EXPECT_FALSE(DispatchWorkerJob(pool, child, 0, 3));
    EXPECT_EQ(FirstRunningJobSlot(pool), -1);
    EXPECT_EQ(RunningPoolJobs(), 0);
}

// With the pools switched on, a mate in 9 gives its published key on one
// thread and on four; the pools really ran jobs. When no job can start at
// all (the cap is 0) every node searches its moves itself, with the same
// keys.
TEST(WorkerPool, PublishedKeysWithPools)
{
    const struct {
        int m_nThreads;
        int m_nCap;
    } layouts[] = {{1, -1}, {4, -1}, {1, 0}};
    for (const char* id : {"mm021"}) {
        const auto row = LongMate(id);
        for (const auto& layout : layouts) {
            SCOPED_TRACE(std::string(id) + " on " + std::to_string(layout.m_nThreads) + " thread(s), cap " +
                         std::to_string(layout.m_nCap));
            auto problem = MakeProblem(row.m_sFen, row.m_nMoves);
            problem->m_nThreadsOption = static_cast<uint8_t>(layout.m_nThreads);
            problem->m_bPoolVeto = 0;
            SetRunningPoolJobCap(layout.m_nCap);
            const uint64_t before = DispatchedPoolJobs();
            EXPECT_EQ(UciSet(Solve(*problem, true).m_Keys), UciSet(row.m_sKeysUci));
            if (layout.m_nCap != 0)
                EXPECT_GT(DispatchedPoolJobs(), before);
            else
                EXPECT_EQ(DispatchedPoolJobs(), before);
            EXPECT_EQ(RunningPoolJobs(), 0);
        }
    }
    SetRunningPoolJobCap(-1);
}

}  // namespace
