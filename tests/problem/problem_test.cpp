#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "board/notation.h"
#include "platform/system.h"
#include "problem/chess_problem.h"

namespace {

TEST(Problem, NewProblemIsAMateInTwoOnAnEmptyBoard)
{
    TChessProblem problem;
    EXPECT_EQ(problem.m_nType, 1);
    EXPECT_EQ(problem.m_nStipulationPlies, 3);
    EXPECT_EQ(problem.m_nPlies, 3);
    EXPECT_EQ(problem.m_nOptionFlags, 0u);
    EXPECT_EQ(static_cast<int8_t>(problem.m_nThreadsOption), -1);
    EXPECT_EQ(problem.m_nLevelsOption, -1);
    EXPECT_EQ(problem.m_nSchedulerLevelsOption, -1);
    EXPECT_EQ(problem.m_nLichessLevelsOption, -1);
    EXPECT_EQ(problem.m_nGlobRegMB, -1);
    EXPECT_EQ(problem.m_nSchedulerLevels, 6);
    EXPECT_EQ(problem.m_pCurrentBoard, problem.m_pStartBoard);
    EXPECT_EQ(problem.m_pStartBoard->m_pProblem, &problem);
    EXPECT_EQ(problem.m_pStartBoard->m_nMoves, 5);
    const unsigned cores = platform::GetProcessorCounts().m_nPhysical;
    if (cores > 1) {
        EXPECT_EQ(problem.m_nSolveMode, 5);
        EXPECT_EQ(problem.m_nRootThreads, std::min(cores, 255u));
    } else {
        EXPECT_EQ(problem.m_nSolveMode, 1);
        EXPECT_EQ(problem.m_nRootThreads, 1);
    }
}

TEST(Problem, RootThreadCountRebuildsOnlyOnChange)
{
    TChessProblem problem;
    problem.m_pStartBoard->m_Squares[0] = WK;
    problem.SetRootThreadCount(1);
    TChessboard* plain = problem.m_pStartBoard;
    problem.SetRootThreadCount(1);
    EXPECT_EQ(problem.m_pStartBoard, plain);
    problem.SetRootThreadCount(3);
    EXPECT_NE(problem.m_pStartBoard, plain);
    EXPECT_EQ(problem.m_pStartBoard->m_Squares[0], WK);
    EXPECT_EQ(problem.m_nThreads, 3);
    EXPECT_TRUE(problem.m_nSolveMode & 0x4);
    EXPECT_EQ(problem.m_pCurrentBoard, problem.m_pStartBoard);
    // THREADS counts above 127 are counts, not "not given".
    problem.m_nThreadsOption = 200;
    problem.SetRootThreadCount(1);
    EXPECT_EQ(problem.m_nRootThreads, 200);
}

TEST(Problem, CopyIsDeepAndPlain)
{
    TChessProblem source;
    source.SetRootThreadCount(4);
    source.m_pStartBoard->m_Squares[10] = BK;
    source.m_pStartBoard->m_nRootMoves = 25;
    source.m_sTags.insert(L"castling");
    source.m_mHeuristicOptions[0x1000] = "a1";
    EnsureSearchLine(*source.m_pStartBoard);
    TChessProblem copy(source);
    EXPECT_NE(copy.m_pStartBoard, source.m_pStartBoard);
    EXPECT_EQ(copy.m_pStartBoard->m_Squares[10], BK);
    EXPECT_EQ(copy.m_pStartBoard->m_pProblem, &copy);
    ASSERT_NE(copy.m_pStartBoard->m_pSearchData, nullptr);
    EXPECT_NE(copy.m_pStartBoard->m_pSearchData, source.m_pStartBoard->m_pSearchData);
    EXPECT_EQ(copy.m_pStartBoard->m_pSearchData->m_pStartBoard, copy.m_pStartBoard);
    EXPECT_EQ(copy.m_sTags, source.m_sTags);
    EXPECT_EQ(TemporaryRegisterDepth(copy.m_TemporaryRegister), 0x80000u);  // 25 plies, budget at most 8192 MB or not
    source.m_sTags.clear();
    EXPECT_EQ(copy.m_sTags.size(), 1u);
}

// A collection of many problems must open on a small machine: a problem
// that is read but not solved has no ply stack (the bulk of a solve's
// per-thread memory); moves played on it give it one.
TEST(Problem, StartRecordIsLightUntilMovesAreMade)
{
    for (uint8_t rootThreads : {uint8_t{1}, uint8_t{4}}) {
        TChessProblem p;
        p.SetRootThreadCount(rootThreads);
        EXPECT_EQ(p.m_pStartBoard->m_pSearchData, nullptr);
        EnsureSearchLine(*p.m_pStartBoard);
        ASSERT_NE(p.m_pStartBoard->m_pSearchData, nullptr);
        EXPECT_EQ(p.m_pStartBoard->m_pSearchData->m_pStartBoard, p.m_pStartBoard);
        EXPECT_EQ(p.m_pStartBoard->m_pSearchData->m_pRootBoard, p.m_pStartBoard);
    }
}

TEST(Problem, InterruptLevels)
{
    TChessProblem p;
    ASSERT_TRUE(p.RaiseInterrupt(2, 7));
    EXPECT_FALSE(p.RaiseInterrupt(2, 5));
    EXPECT_TRUE(p.RaiseInterrupt(2, -1));
    EXPECT_EQ(p.m_nInterruptSlot.load(), -1);
    EXPECT_FALSE(p.RaiseInterrupt(1, -1));
    EXPECT_TRUE(p.SetInterrupt(1, -1));
    p.ClearInterruptLevel2();
    EXPECT_EQ(p.m_nInterrupt.load(), 1);
    p.RequestStop();
    EXPECT_EQ(p.m_nInterrupt.load(), 3);
    EXPECT_FALSE(p.SetInterrupt(1, -1));
    p.ClearInterruptLevel2();
    EXPECT_EQ(p.m_nInterrupt.load(), 3);
    EXPECT_TRUE(p.IsStopped(4));
    p.m_nInterrupt = 0;
    ASSERT_TRUE(p.SetInterrupt(3, 2));
    EXPECT_TRUE(p.IsStopped(2));
    EXPECT_FALSE(p.IsStopped(4));
    p.m_nInterrupt = 0;
    p.SkipCurrentMove(599, 3, 1, 0, MakeMove(12, 28));
    EXPECT_EQ(p.m_nInterrupt.load(), 2);
    EXPECT_EQ(p.m_nSkipMoveNumber, 2);
    EXPECT_EQ(p.m_nSavedInterrupt, 0);
}

// Many threads raise, set, skip and stop at once; a stop, once made, stays,
// and every change is made under the spin flag.
TEST(Problem, InterruptStateHoldsUnderConcurrentCallers)
{
    for (int round = 0; round < 20; ++round) {
        TChessProblem p;
        std::atomic<bool> go{false};
        std::atomic<int> stopsSeen{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 2000; ++i) {
                    const int16_t slot = static_cast<int16_t>((t + i) % 4 - 1);
                    switch ((t + i) % 5) {
                    case 0: p.RaiseInterrupt(static_cast<uint8_t>(i % 3), slot); break;
                    case 1: p.SetInterrupt(static_cast<uint8_t>(i % 3), slot); break;
                    case 2: p.ClearInterruptLevel2(); break;
                    case 3: p.SkipCurrentMove(5, slot, 1, 1, TMove{}); break;
                    default: stopsSeen += p.IsStopped(slot); break;
                    }
                    if (t == 0 && i == 1000)
                        p.RequestStop();
                }
            });
        }
        go = true;
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(p.m_nInterrupt.load(), 3) << "round " << round;
        EXPECT_FALSE(p.SetInterrupt(0, -1));
    }
}

TEST(Problem, FoundMovesStopRulesAndCounts)
{
    TChessProblem p;
    p.m_nOptionFlags = OPT_STOPON3SOL;
    p.AddFoundMove(MakeMove(1, 2));
    p.AddFoundMove(MakeMove(1, 2));
    p.AddFoundMove(MakeMove(1, 3));
    EXPECT_EQ(p.m_nInterrupt.load(), 0);
    p.AddFoundMove(MakeMove(1, 4));
    EXPECT_EQ(p.m_nInterrupt.load(), 3);
    EXPECT_EQ(p.m_FoundMoves.Size(), 3u);

    TChessProblem q;
    q.m_nOptionFlags = OPT_USEPREDEFINEDSETTINGS;  // no longer stops at four keys
    for (int k = 2; k < 7; ++k)
        q.AddFoundMove(MakeMove(1, k));
    EXPECT_EQ(q.m_nInterrupt.load(), 0);
    EXPECT_FALSE(q.IsStopOnFourSolutions());
    EXPECT_TRUE(q.IsUsePredefinedSettings());

    q.m_nStipulationPlies = 599;
    q.AdjustMoveCount(1);
    EXPECT_EQ(q.m_nStipulationPlies, 599);
    q.m_nStipulationPlies = 1;
    q.AdjustMoveCount(-1);
    EXPECT_EQ(q.m_nStipulationPlies, 1);
    EXPECT_EQ(q.m_pStartBoard->m_nMoves, 1);
}

TEST(Problem, AnalysedMoves)
{
    TChessProblem p;
    const TMove a = MakeMove(1, 2), b = MakeMove(3, 4);
    p.SetAnalysedMoveFlag(a, true);
    p.InsertMoveFirst(b);
    p.InsertMoveFirst(a);
    ASSERT_EQ(p.m_vAnalysedMoves.size(), 2u);
    EXPECT_TRUE(IsSameMove(p.m_vAnalysedMoves[0], b));
    EXPECT_FALSE(p.RemoveFlaggedMove(b));
    EXPECT_TRUE(p.RemoveFlaggedMove(a));
    EXPECT_EQ(p.m_vAnalysedMoves.size(), 1u);

}

}  // namespace
