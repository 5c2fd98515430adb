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

#include "board/perft.h"
#include "problem/display_services.h"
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

// A pause pressed at once, before the search's root has begun, holds when
// the root resets the problem's interrupt state; resume lets the solve run.
TEST(WindowSolve, APausePressedAtOnceHolds)
{
    TRecorder recorder;
    auto problem = solve_support::MakeProblem("8/NnKpkNBB/8/8/8/8/8/8 w - - 0 1", 6, 11);
    ASSERT_TRUE(StartWindowSolve(*problem, true));
    ASSERT_TRUE(PauseWindowSolve(*problem));
    // Long enough for the root to begin (and reset the level) meanwhile.
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        JoinEndedSolvingThreads();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(problem->m_nInterrupt.load(), 1) << "still paused";
    EXPECT_TRUE(IsSolvePaused(11));
    ASSERT_TRUE(ResumeWindowSolve(*problem));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(problem->m_nInterrupt.load(), 0) << "a resumed solve is not paused again";
    ASSERT_TRUE(StopWindowSolve(*problem));
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_EQ(AnimatingSolveCount(), 0);
    EXPECT_EQ(PausedSolveCount(), 0);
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

namespace {

// The defences the defence thread told, with the status line after each.
struct TDefenceRecorder : TRecorder {
    std::vector<TMove> m_Defences;
    TDefenceRecorder()
    {
        TWindowSolveEvents events;
        events.m_OnStatus = [this](const std::string& status) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Statuses.push_back(status);
        };
        events.m_OnDefence = [this](uint32_t, const TMove& defence) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Defences.push_back(defence);
        };
        SetWindowSolveEvents(events);
    }
};

}  // namespace

// After the key of a published three-mover the defence thread names the
// main line's defence (the only reply White cannot mate sooner) and leaves
// the registry; a refuting defence and a single reply have their own texts.
TEST(WindowSolve, DefenceThreadNamesTheMainLineDefence)
{
    struct TCase {
        const char* m_sFen;
        int m_nMoves;
        const char* m_sKey;
        const char* m_sStatus;
    };
    const TCase cases[] = {
        {"8/8/3K4/2R5/8/2Pk4/5Q2/8 w - - 0 1", 3, "d6d7", "The only reply: Kd3-e4"},
        // Every other reply is mated at once: no search is needed.
        {"B1R5/3p4/2bp4/4k3/2P3K1/2P2B2/5R2/8 w - - 0 1", 3, "f3d5",
         "The only reply that prevents short mate: Bc6-d5"},
        {"8/2P5/8/8/8/8/N7/k1K5 w - - 0 1", 3, "c7c8q", "The only reply: Ka1-a2"},
        // A wrong first move: Black escapes.
        {"8/8/3K4/2R5/8/2Pk4/5Q2/8 w - - 0 1", 3, "f2f1", "Mate in the requested stipulation was refuted with: "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_sFen) + " " + c.m_sKey);
        TDefenceRecorder recorder;
        auto problem = solve_support::MakeProblem(c.m_sFen, c.m_nMoves, 7);
        TChessboard& start = *problem->m_pStartBoard;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(start, moves, MAX_MOVES);
        const TChessboard* afterKey = nullptr;
        for (int i = 0; i < n && !afterKey; ++i)
            if (solve_support::Uci(moves[i]) == c.m_sKey)
                afterKey = PlayMove(&start, moves[i]);
        ASSERT_NE(afterKey, nullptr);
        EXPECT_FALSE(StartWindowDefence(*problem, start)) << "White to move";
        ASSERT_TRUE(StartWindowDefence(*problem, *afterKey));
        ASSERT_TRUE(recorder.WaitForEnd());
        EXPECT_EQ(RunningSolveCount(), 0u);
        EXPECT_EQ(AnimatingSolveCount(), 0);
        ASSERT_EQ(recorder.m_Defences.size(), 1u);
        ASSERT_FALSE(recorder.m_Statuses.empty());
        EXPECT_EQ(recorder.m_Statuses.back().rfind(c.m_sStatus, 0), 0u) << recorder.m_Statuses.back();
    }
}

// A stop during the defence search of a long mate ends the thread: the
// status is no longer "Stop pending...", the registry is empty and the
// icon counters are balanced; what is shown is a proven answer or the stop.
TEST(WindowSolve, StopEndsTheDefenceThread)
{
    TDefenceRecorder recorder;
    auto problem = solve_support::MakeProblem("1Q6/8/8/1K6/8/8/1p6/1k6 w - - 0 1", 9, 8);
    TChessboard& start = *problem->m_pStartBoard;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(start, moves, MAX_MOVES);
    const TChessboard* afterKey = nullptr;
    for (int i = 0; i < n && !afterKey; ++i)
        if (solve_support::Uci(moves[i]) == "b5c4")
            afterKey = PlayMove(&start, moves[i]);
    ASSERT_NE(afterKey, nullptr);
    ASSERT_TRUE(StartWindowDefence(*problem, *afterKey));
    // The nine-mover's search runs far longer than the stop takes to come.
    EXPECT_FALSE(StartWindowDefence(*problem, *afterKey)) << "one solve of a problem at a time";
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StopWindowSolve(*problem);
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_EQ(AnimatingSolveCount(), 0);
    EXPECT_EQ(PausedSolveCount(), 0);
    ASSERT_EQ(recorder.m_Defences.size(), 1u);
    const std::string& last = recorder.m_Statuses.back();
    EXPECT_NE(last, "Stop pending...");
    const bool stopped = last == "Analysis stopped by user" || last.find(" (stopped by user)") != std::string::npos;
    EXPECT_TRUE(stopped || last.rfind("Not found any defence against mate", 0) == 0) << last;
}
