// Solving from the window without the window: the status line of a solve,
// stop with its pending status, pause and resume, the registry of running
// solves, and a failing solve that is reported instead of ending the
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/program_shell.h"
#include "shell/window_solve.h"
#include "tests/support/solve_support.h"

namespace {

// What the solves told, collected for the test's thread.
struct TRecorder {
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Statuses;
    std::vector<std::string> m_Errors;
    int m_nEnded = 0;

    TRecorder()
    {
        TWindowSolveEvents events;
        events.m_OnStatus = [this](const std::string& status) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Statuses.push_back(status);
            m_Changed.notify_all();
        };
        events.m_OnEnded = [this](uint32_t, const TMoveList&) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_nEnded;
            m_Changed.notify_all();
        };
        events.m_OnError = [this](uint32_t, const std::string& error) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Errors.push_back(error);
            m_Changed.notify_all();
        };
        SetWindowSolveEvents(events);
    }
    ~TRecorder() { SetWindowSolveEvents({}); }

    // Waits until the solving threads have ended (at most a minute).
    bool WaitForEnd()
    {
        for (int i = 0; i < 1200 && SolvingThreadsRunning() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        JoinEndedSolvingThreads();
        return SolvingThreadsRunning() == 0;
    }
};

}  // namespace

TEST(WindowSolve, PublishedTwoMoverEndsWithTheKeyAndItsTime)
{
    TRecorder recorder;
    // Quiet bishop key of the sample collection.
    auto problem = solve_support::MakeProblem("8/3R4/5k2/8/6B1/6N1/4N3/K1B5 w - - 0 1", 2, 2);
    ASSERT_TRUE(StartWindowSolve(*problem, false));
    EXPECT_TRUE(IsSolvingProblem(2));
    EXPECT_FALSE(StartWindowSolve(*problem, false)) << "a problem is solved once at a time";
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_EQ(AnimatingSolveCount(), 0);
    ASSERT_EQ(recorder.m_nEnded, 1);
    ASSERT_GE(recorder.m_Statuses.size(), 2u);
    EXPECT_EQ(recorder.m_Statuses.front(), "Initial position type check...");
    const std::string& last = recorder.m_Statuses.back();
    EXPECT_EQ(last.rfind("Bg4-f5 (", 0), 0u) << last;
    EXPECT_NE(last.find(" sec.)"), std::string::npos) << last;
}

TEST(WindowSolve, AllSolutionsFindsBothKeys)
{
    TRecorder recorder;
    // Two keys: the bishop leaves d1 for h5 or b3.
    auto problem = solve_support::MakeProblem("8/3Q4/5k2/8/8/3PB1P1/8/K2B4 w - - 0 1", 2, 1);
    ASSERT_TRUE(StartWindowSolve(*problem, true));
    ASSERT_TRUE(recorder.WaitForEnd());
    const std::string& last = recorder.m_Statuses.back();
    EXPECT_NE(last.find("Bd1-h5"), std::string::npos) << last;
    EXPECT_NE(last.find("Bd1-b3"), std::string::npos) << last;
}

TEST(WindowSolve, MarksOfTheKeyAndNoSolution)
{
    auto mate = solve_support::MakeProblem("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1);
    TMoveList keys;
    keys.Add(TMove{0, 56, 0, 0});  // Ra1-a8 mates
    // Rook and king cover the whole field, each square once.
    EXPECT_EQ(FormatMoveList(*mate->m_pStartBoard, keys, true), "Ra1-a8x ideal mate");
    EXPECT_EQ(FormatMoveList(*mate->m_pStartBoard, TMoveList(), true), "no solution");
    EXPECT_EQ(FormatMoveList(*mate->m_pStartBoard, TMoveList(), false), "");
}

TEST(WindowSolve, StopSaysPendingUntilTheThreadEnds)
{
    TRecorder recorder;
    // A six-mover keeps the search busy long enough to be stopped.
    auto problem = solve_support::MakeProblem("8/NnKpkNBB/8/8/8/8/8/8 w - - 0 1", 6, 9);
    ASSERT_TRUE(StartWindowSolve(*problem, true));
    EXPECT_EQ(problem->m_nOptionFlags & OPT_ALLSOLUTIONS, 0u) << "the problem's options stay as read";
    ASSERT_TRUE(PauseWindowSolve(*problem));
    EXPECT_TRUE(IsSolvePaused(9));
    EXPECT_EQ(AnimatingSolveCount(), 0);
    EXPECT_EQ(PausedSolveCount(), 1);
    ClockTick(9);
    EXPECT_EQ(SolveClockSeconds(9), 0) << "a paused clock stands";
    ASSERT_TRUE(ResumeWindowSolve(*problem));
    EXPECT_EQ(AnimatingSolveCount(), 1);
    EXPECT_EQ(PausedSolveCount(), 0);
    ClockTick(9);
    EXPECT_EQ(SolveClockSeconds(9), 1);
    ASSERT_TRUE(StopWindowSolve(*problem));
    EXPECT_FALSE(PauseWindowSolve(*problem)) << "no pause once a stop is pending";
    ASSERT_TRUE(recorder.WaitForEnd());
    // The pending stop was told, and the end of the thread came after it.
    const auto pending = std::find(recorder.m_Statuses.begin(), recorder.m_Statuses.end(), "Stop pending...");
    ASSERT_NE(pending, recorder.m_Statuses.end());
    EXPECT_NE(pending + 1, recorder.m_Statuses.end());
    EXPECT_FALSE(IsStopPending(9));
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_EQ(AnimatingSolveCount(), 0);
    EXPECT_EQ(PausedSolveCount(), 0);
    EXPECT_EQ(SolveClockSeconds(9), 1) << "the last time stays after the solve";
    EXPECT_NE(recorder.m_Statuses.back(), "Stop pending...");
}

TEST(WindowSolve, AFailingSolveIsReportedAndLeavesTheRegistry)
{
    TRecorder recorder;
    // Black in check with White to move: the start position is refused.
    auto problem = solve_support::MakeProblem("k7/8/8/8/8/8/8/R6K w - - 0 1", 2, 5);
    ASSERT_TRUE(StartWindowSolve(*problem, false));
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_EQ(AnimatingSolveCount(), 0);
    ASSERT_EQ(recorder.m_Errors.size(), 1u);
    EXPECT_FALSE(recorder.m_Errors.front().empty());
    EXPECT_EQ(recorder.m_nEnded, 0);
}
