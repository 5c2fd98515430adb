// The search on several threads: root threads and multithreading levels
// never change an answer, stop and pause reach every worker, and failures
// end the solve with their error and leave no thread behind.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/runtime/search_data.h"
#include "engine/search/register_access.h"
#include "engine/search/solve_bookkeeping.h"
#include "engine/threads/level_driver.h"
#include "engine/threads/root_threads.h"
#include "platform/sync.h"
#include "platform/threads.h"
#include "problem/options.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::LongMate;
using solve_support::MakeProblem;
using solve_support::Solve;
using solve_support::UciSet;


struct TLayout {
    int m_nThreads;
    int m_nLevels;
};

std::string LayoutText(const TLayout& layout)
{
    return std::to_string(layout.m_nThreads) + "^" + std::to_string(layout.m_nLevels);
}

std::unique_ptr<TChessProblem> MakeLayoutProblem(const test_data::TPublishedProblem& row, const TLayout& layout)
{
    auto problem = MakeProblem(row.m_sFen, row.m_nMoves);
    problem->m_nThreadsOption = static_cast<uint8_t>(layout.m_nThreads);
    problem->m_nLevelsOption = static_cast<int8_t>(layout.m_nLevels);
    return problem;
}

// Mates in 8 and 9 give their published keys on one thread, on four root
// threads, on four threads at each of two levels and on two at each of
// three; the solve says which threads and levels really ran.
TEST(SearchThreads, SameKeysOnEveryThreadLayout)
{
    const TLayout layouts[] = {{1, 1}, {4, 1}, {4, 2}, {2, 3}};
    for (const char* id : {"mm017", "mm021"}) {
        const auto row = LongMate(id);
        for (const TLayout& layout : layouts) {
            SCOPED_TRACE(std::string(id) + " on " + LayoutText(layout));
            auto problem = MakeLayoutProblem(row, layout);
            EXPECT_EQ(UciSet(Solve(*problem, true).m_Keys), UciSet(row.m_sKeysUci));
            EXPECT_EQ(problem->m_nThreadsUsed.load(), layout.m_nThreads);
            // A level opens only where 13 plies or more are left.
            if (layout.m_nThreads > 1 && layout.m_nLevels > 1) {
                EXPECT_GE(problem->m_nLevelsUsed.load(), 2);
                EXPECT_LE(problem->m_nLevelsUsed.load(), layout.m_nLevels);
            }
        }
    }
}

// A thread the system refuses leaves the answer as it was: at the root the
// other threads take its moves, in a level the node searches its moves
// itself.
TEST(SearchThreads, RefusedThreadsLeaveTheKeys)
{
    const auto row = LongMate("mm021");
    struct TCase {
        TLayout m_Layout;
        int m_nRefused;     // the n-th start from the solve's beginning fails
        int m_nRootThreads; // threads that ran at the root; 0: either (a
                            // level may start its workers before the root
                            // has started all of its own)
    };
    const TCase cases[] = {{{4, 1}, 3, 2}, {{4, 1}, 1, 1}, {{4, 2}, 7, 0}, {{2, 3}, 4, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(LayoutText(c.m_Layout) + ", start " + std::to_string(c.m_nRefused) + " refused");
        auto problem = MakeLayoutProblem(row, c.m_Layout);
        platform::FailThreadStartAfter(c.m_nRefused);
        const auto run = Solve(*problem, true);
        platform::FailThreadStartAfter(0);
        EXPECT_EQ(UciSet(run.m_Keys), UciSet(row.m_sKeysUci));
        if (c.m_nRootThreads) {
            EXPECT_EQ(problem->m_nThreadsUsed.load(), c.m_nRootThreads);
        }
    }
}

std::atomic<int> g_nCallbackCalls{0};
void FailingSolutionCallback(uint32_t, const char* text, uint32_t, int)
{
    if (text) {
        ++g_nCallbackCalls;
        throw std::runtime_error("the solutions window is gone");
    }
}

// An error on a root thread (here the solutions callback, called from the
// thread that proved the key) is no "no mate": the solve ends with it, and
// only after every root thread has ended.
TEST(SearchThreads, AnErrorOnARootThreadEndsTheSolve)
{
    const auto row = LongMate("mm017");
    for (const TLayout& layout : {TLayout{4, 1}, TLayout{4, 2}}) {
        SCOPED_TRACE(LayoutText(layout));
        auto problem = MakeLayoutProblem(row, layout);
        problem->m_pfnSolutionFound = FailingSolutionCallback;
        g_nCallbackCalls = 0;
        try {
            Solve(*problem, true);
            ADD_FAILURE() << "the solve ended normally";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "the solutions window is gone");
        }
        EXPECT_GE(g_nCallbackCalls.load(), 1);
        if (problem->m_nThreadsUsed.load() > 1) {
            EXPECT_EQ(problem->m_nFinishedRootThreads, problem->m_nThreadsUsed.load());
        }
    }
}

// A long search stopped by the time limit ends as stopped on every layout.
// The long mates of the data solve within a second or two on four threads,
// so the search is an open middlegame's exhaustive #10, which has no key.
TEST(SearchThreads, TimeLimitStopsEveryWorker)
{
    test_data::TPublishedProblem row;
    row.m_sFen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w";
    row.m_nMoves = 10;
    for (const TLayout& layout : {TLayout{4, 2}, TLayout{2, 3}}) {
        SCOPED_TRACE(LayoutText(layout));
        auto problem = MakeLayoutProblem(row, layout);
        const auto saved = g_nSolveTimeLimitSeconds.load();
        g_nSolveTimeLimitSeconds.store(1);
        const auto run = Solve(*problem, true);
        g_nSolveTimeLimitSeconds.store(saved);
        EXPECT_TRUE(run.m_bTimedOut);
        EXPECT_TRUE(run.m_Keys.empty());
    }
}

// Processor time of the whole process so far, in milliseconds.
uint64_t ProcessCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           static_cast<uint64_t>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// During a pause no worker searches: the node counter stands still and the
// process uses next to no processor time (every wait sleeps); after the
// resume the key is found.
TEST(SearchThreads, PauseHoldsEveryWorker)
{
    const auto row = LongMate("mm025");
    auto problem = MakeLayoutProblem(row, {4, 2});
    std::atomic<bool> ended{false};
    solve_support::TSolveRun run;
    std::thread solver([&] {
        run = Solve(*problem, true);
        ended = true;
    });
    platform::Sleep(400);
    problem->SetInterrupt(1, -1);
    platform::Sleep(400);  // every worker reaches its next pause test
    const uint64_t before = problem->m_nNodes.load();
    const uint64_t cpuBefore = ProcessCpuMilliseconds();
    platform::Sleep(500);
    const uint64_t cpuAfter = ProcessCpuMilliseconds();
    const uint64_t after = problem->m_nNodes.load();
    const bool endedBeforePause = ended.load();
    problem->SetInterrupt(0, -1);
    solver.join();
    if (!endedBeforePause) {
        EXPECT_EQ(before, after);
        // Sixteen searching threads would use some 8000 ms in that time.
        EXPECT_LT(cpuAfter - cpuBefore, 400u);
    }
    EXPECT_EQ(UciSet(run.m_Keys), UciSet(row.m_sKeysUci));
}

// A root thread's job holds its own copy of the root with a clone of the
// root's search data (its own ply stack) and starts with no solution; made
// again, it drops what the last run left.
TEST(SearchThreads, ARootThreadsJobCopiesThePosition)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    TChessboard& root = *problem->m_pStartBoard;
    TPreparedRunJob job;
    for (int round = 0; round < 2; ++round) {
        CopyPositionForThread(job, root);
        ASSERT_NE(job.m_pBoard, nullptr);
        EXPECT_NE(job.m_pBoard, &root);
        EXPECT_EQ(std::memcmp(job.m_pBoard->m_Squares, root.m_Squares, 64), 0);
        EXPECT_EQ(job.m_pBoard->m_nMoves, root.m_nMoves);
        ASSERT_NE(job.m_pBoard->m_pSearchData, nullptr);
        EXPECT_NE(job.m_pBoard->m_pSearchData, root.m_pSearchData);
        EXPECT_NE(SearchDataOf(*job.m_pBoard)->m_pPlyStack, SearchDataOf(root)->m_pPlyStack);
        EXPECT_EQ(job.m_nState.load(), 0);
        EXPECT_EQ(job.m_Solutions.Size(), 0u);
        job.m_Solutions.Add(MakeMove(2, 58));
        job.m_nState.store(1);
    }
    ReleasePositionOfThread(job);
    EXPECT_EQ(job.m_pBoard, nullptr);
}

// ---- The level driver on its own ------------------------------------------

// A node of a problem in its slot of the ply stack, with four threads per
// level.
struct TLevelNode {
    std::unique_ptr<TChessProblem> m_pProblem;
    TChessboard* m_pNode = nullptr;
    TMove m_Moves[8];

    TLevelNode()
    {
        const auto row = LongMate("mm017");
        m_pProblem = MakeProblem(row.m_sFen, row.m_nMoves);
        TChessboard& root = *m_pProblem->m_pStartBoard;
        TSearchData& sd = *SearchDataOf(root);
        sd.m_nThreadsPerLevel = 4;
        m_pNode = &sd.m_pPlyStack[root.m_nMoves];
        std::memcpy(static_cast<void*>(m_pNode), &root, sizeof(TChessboard));
        m_pNode->m_pParent = &root;
        m_pNode->m_nMoves = static_cast<uint16_t>(root.m_nMoves - 1);
        for (int i = 0; i < 8; ++i)
            m_Moves[i] = MakeMove(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 8), 0);
    }
};

std::atomic<int> g_nSearching{0};  // searches running in workers now
std::atomic<int> g_nSearches{0};   // searches begun

bool Stopped(TChessboard& P)
{
    return PauseStateOf(*SearchDataOf(P)) >= 2 || InterruptAimsAtMe(P, 3);
}

// Waits until the worker is told to stop.
TCandidateOutcome WaitForStop(TChessboard& P)
{
    while (!Stopped(P))
        platform::Sleep(1);
    return TCandidateOutcome::Stop;
}

struct TSearchCount {
    TSearchCount() { ++g_nSearching, ++g_nSearches; }
    ~TSearchCount() { --g_nSearching; }
};

TCandidateOutcome ThrowOnSecondMove(TChessboard& P, const TMove&, int k)
{
    TSearchCount count;
    if (k == 1)
        throw std::runtime_error("worker failed");
    return WaitForStop(P);
}

TCandidateOutcome MateOnThirdMove(TChessboard& P, const TMove&, int k)
{
    TSearchCount count;
    return k == 2 ? TCandidateOutcome::Mate : WaitForStop(P);
}

TCandidateOutcome MateOnFirstMove(TChessboard& P, const TMove&, int k)
{
    return k == 0 ? TCandidateOutcome::Mate : WaitForStop(P);
}

// Every worker opens a level of its own, and every inner level finds a
// mate at once: the drivers of both levels stop their workers together.
TCandidateOutcome NestedMates(TChessboard& P, const TMove&, int)
{
    TSearchCount count;
    TMoveLoopTally tally;
    TMove moves[4] = {MakeMove(1, 2, 0), MakeMove(3, 4, 0), MakeMove(5, 6, 0), MakeMove(7, 8, 0)};
    return RunMultithreadingLevel(P, 4, moves, MateOnFirstMove, tally) == 1 ? TCandidateOutcome::Mate
                                                                             : TCandidateOutcome::Stop;
}

TCandidateOutcome CountedWait(TChessboard& P, const TMove&, int)
{
    TSearchCount count;
    return WaitForStop(P);
}

TEST(LevelDriver, AWorkerErrorEndsTheLevelAfterEveryWorker)
{
    TLevelNode level;
    TMoveLoopTally tally;
    g_nSearches = 0;
    EXPECT_THROW(RunMultithreadingLevel(*level.m_pNode, 8, level.m_Moves, ThrowOnSecondMove, tally),
                 std::runtime_error);
    EXPECT_EQ(g_nSearching.load(), 0);
    EXPECT_GE(g_nSearches.load(), 2);
}

TEST(LevelDriver, AMateStopsTheOtherWorkers)
{
    TLevelNode level;
    TMoveLoopTally tally;
    EXPECT_EQ(RunMultithreadingLevel(*level.m_pNode, 8, level.m_Moves, MateOnThirdMove, tally), 1);
    EXPECT_TRUE(tally.m_bMate);
    EXPECT_EQ(tally.m_MatingMove.m_nFrom, level.m_Moves[2].m_nFrom);
    EXPECT_FALSE(tally.m_bCut);
    EXPECT_EQ(g_nSearching.load(), 0);
}

// Nested drivers that find mates at the same time never wait for one
// another, and a user's pause aimed elsewhere is still in force after them.
TEST(LevelDriver, NestedMatesNeitherDeadlockNorLiftAPause)
{
    TLevelNode level;
    level.m_pProblem->SetInterrupt(1, 77);
    for (int round = 0; round < 20; ++round) {
        TMoveLoopTally tally;
        ASSERT_EQ(RunMultithreadingLevel(*level.m_pNode, 8, level.m_Moves, NestedMates, tally), 1) << round;
    }
    EXPECT_EQ(level.m_pProblem->m_nInterrupt.load(), 1);
    EXPECT_EQ(level.m_pProblem->m_nInterruptSlot.load(), 77);
    EXPECT_EQ(g_nSearching.load(), 0);
}

// A stop aimed at all workers (slot -1) ends every worker of the level.
TEST(LevelDriver, AStopForAllEndsEveryWorker)
{
    TLevelNode level;
    TMoveLoopTally tally;
    std::thread stopper([&] {
        while (g_nSearching.load() < 4)
            platform::Sleep(1);
        level.m_pProblem->RequestStop();
    });
    EXPECT_EQ(RunMultithreadingLevel(*level.m_pNode, 8, level.m_Moves, CountedWait, tally), 0);
    stopper.join();
    EXPECT_TRUE(tally.m_bCut);
    EXPECT_EQ(g_nSearching.load(), 0);
}

// A worker that finds, at one of its nodes, its root move proven elsewhere.
TCandidateOutcome ProvenAtAWorkersNode(TChessboard& P, const TMove&, int)
{
    TSearchCount count;
    if (RootMoveProvenElsewhere(P))
        while (!StopSearchOfProvenRootMove(P))
            platform::Sleep(1);
    return WaitForStop(P);
}

// Every worker opens a level of its own whose workers only wait.
TCandidateOutcome NestedWaits(TChessboard& P, const TMove&, int)
{
    TSearchCount count;
    TMoveLoopTally tally;
    TMove moves[4] = {MakeMove(1, 2, 0), MakeMove(3, 4, 0), MakeMove(5, 6, 0), MakeMove(7, 8, 0)};
    RunMultithreadingLevel(P, 4, moves, CountedWait, tally);
    return TCandidateOutcome::Stop;
}

// In an all-solutions run two root threads may search one move. Once the
// other one has proven it, the level below this root thread ends, whether
// its driver or one of its workers (at any depth) sees the proof first, and
// the stop is aimed at the root thread (which lifts it after the move), never
// at a worker's slot: before, a worker raised a stop for its own slot that
// nobody lifted, and its waiting siblings searched on.
TEST(LevelDriver, ARootMoveProvenElsewhereEndsTheLevel)
{
    const struct {
        const char* m_sName;
        TCandidateSearch m_pfnSearch;
    } rows[] = {{"driver", CountedWait}, {"worker", ProvenAtAWorkersNode}, {"nested", NestedWaits}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_sName);
        TLevelNode level;
        TChessProblem& problem = *level.m_pProblem;
        TSearchData& sd = *SearchDataOf(*level.m_pNode);
        sd.m_nWorkerSlot = 5;
        sd.m_bRaisedStop = 0;
        const TMove rootMove = MakeMove(12, 28, 0);
        sd.m_Node.m_CurrentRootMove = rootMove;
        TAllSolutionsSlotGuard slot;
        AcquireAllSolutionsSlot(slot, &problem.m_pAllSolutionsSlot);
        ASSERT_NE(problem.m_pAllSolutionsSlot, nullptr);
        problem.AddFoundMove(rootMove);

        TMoveLoopTally tally;
        EXPECT_EQ(RunMultithreadingLevel(*level.m_pNode, 8, level.m_Moves, row.m_pfnSearch, tally), 0);
        EXPECT_TRUE(tally.m_bCut);
        EXPECT_EQ(g_nSearching.load(), 0);
        EXPECT_EQ(problem.m_nInterrupt.load(), 3);
        EXPECT_EQ(problem.m_nInterruptSlot.load(), 5);
        EXPECT_EQ(sd.m_bRaisedStop, 1);
    }
}

// When the third worker cannot start, the two started are cancelled before
// they search and joined; the caller then searches the node itself.
TEST(LevelDriver, ARefusedThirdWorkerCancelsTheLevel)
{
    TLevelNode level;
    TMoveLoopTally tally;
    g_nSearches = 0;
    platform::FailThreadStartAfter(3);
    EXPECT_EQ(RunMultithreadingLevel(*level.m_pNode, 8, level.m_Moves, CountedWait, tally), LEVEL_NOT_STARTED);
    platform::FailThreadStartAfter(0);
    EXPECT_EQ(g_nSearches.load(), 0);
    EXPECT_EQ(g_nSearching.load(), 0);
}

}  // namespace

namespace {

// ---- The analysis move log --------------------------------------------------

class MovesLogTest : public TScratchFolderTest {
protected:
    MovesLogTest() : TScratchFolderTest("moves_log") {}
};

// With "LogMoves" on, each thread that searched writes its own file with
// the moves it tried, indented by depth; off, nothing is written.
TEST_F(MovesLogTest, EveryThreadWritesItsOwnFile)
{
    const auto row = LongMate("mm017");
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(Path(""));
    for (const TLayout& layout : {TLayout{1, 1}, TLayout{4, 1}}) {
        SCOPED_TRACE(LayoutText(layout));
        for (int on : {0, 1}) {
            for (const auto& entry : std::filesystem::directory_iterator(Path("")))
                std::filesystem::remove(entry.path());
            g_nLogMoves = on;
            auto problem = MakeLayoutProblem(row, layout);
            problem->m_nNumber = 7;
            const auto run = Solve(*problem, true);
            g_nLogMoves = 0;
            EXPECT_EQ(UciSet(run.m_Keys), UciSet(row.m_sKeysUci));
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.rfind("MovesLogger_problem7_thread", 0), 0u) << name;
                const std::string text = Read(entry.path().string());
                EXPECT_EQ(text.rfind(std::string(52, '-') + "\n", 0), 0u) << name;
                // A root move with its pass, and a black reply one tab deeper.
                EXPECT_NE(text.find("\t1."), std::string::npos) << name;
                EXPECT_NE(text.find(" Pass "), std::string::npos) << name;
                EXPECT_NE(text.find("\t\t1 ... "), std::string::npos) << name;
                ++files;
            }
            if (on) {
                EXPECT_GE(files, 1);
            } else {
                EXPECT_EQ(files, 0);
            }
            if (on && layout.m_nThreads == 1) {
                EXPECT_EQ(files, 1);
            }
        }
    }
    std::filesystem::current_path(saved);
}

}  // namespace
