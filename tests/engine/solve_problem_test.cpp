#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "board/chess_exception.h"
#include "board/perft.h"
#include "engine/search/solve_bookkeeping.h"
#include "engine/search/solve_problem.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

using namespace solve_support;

namespace {

// Every published direct mate: the keys of an all-solutions solve are the
// published keys, as a set.
TEST(SolveProblem, FindsEveryPublishedKeyOfTheDirectMates)
{
    const auto rows = ReadProblemTable("directmates.tsv");
    ASSERT_GE(rows.size(), 90u);
    for (const TPublishedProblem& row : rows) {
        SCOPED_TRACE(row.m_sId + " " + row.m_sFen + " #" + std::to_string(row.m_nMoves));
        auto problem = MakeProblem(row.m_sFen, row.m_nMoves);
        const TSolveRun run = Solve(*problem, true);
        EXPECT_EQ(UciSet(run.m_Keys), UciSet(row.m_sKeysUci));
        EXPECT_EQ(run.m_bTimedOut, 0);
    }
}

struct TEdgeCase {
    const char* m_sWhat;
    const char* m_sFen;
    int m_nMoves;
    const char* m_sKeys;  // every key, "" for none
};

// Chess truth of the cases a solver gets wrong most easily; each row is
// also checked against the plain exhaustive search.
const TEdgeCase EdgeCases[] = {
    {"a move that stalemates is no key", "7k/8/6K1/8/8/8/8/5Q2 w", 1, "f1f8"},
    {"castling mates, beside a rook move and two promotions", "5k2/4p1pP/3N4/8/8/8/8/4K2R w", 1,
     "e1g1 h1f1 h7h8q h7h8r"},
    {"the only key promotes to a knight", "8/2P4R/k7/8/2K2PP1/8/8/8 w", 2, "c7c8n"},
    {"the only key promotes to a bishop", "8/2P4R/1P1k4/8/2K2P2/8/8/8 w", 2, "c7c8b"},
    {"a check whose only answer stalemates White is refuted", "8/8/1Q1b4/8/8/8/8/5k1K w", 2, ""},
    {"the queen check answered by a stalemating capture is no key", "k1K1n3/8/1Q6/8/8/8/3r4/8 w", 2,
     "b6b7 b6b8 b6c6 b6a6 b6a5"},
    {"bare kings: no solution", "8/8/8/8/8/8/8/k1K5 w", 2, ""},
    {"mate in one by a knight", "k3N3/P7/K7/8/8/8/8/8 w", 1, "e8c7"},
    {"a rook mate on the edge", "k7/8/1K6/8/8/8/8/2R5 w", 1, "c1c8"},
};

TEST(SolveProblem, EdgeCases)
{
    for (const TEdgeCase& row : EdgeCases) {
        SCOPED_TRACE(std::string(row.m_sWhat) + ": " + row.m_sFen + " #" + std::to_string(row.m_nMoves));
        TRootPosition reference(row.m_sFen, 1);
        reference.Board().m_nMoves = reference.Board().m_nRootMoves = static_cast<uint16_t>(2 * row.m_nMoves - 1);
        ASSERT_EQ(UciSet(brute::Keys(reference.Board(), 2 * row.m_nMoves - 1)), UciSet(row.m_sKeys));

        auto problem = MakeProblem(row.m_sFen, row.m_nMoves);
        const TSolveRun run = Solve(*problem, true);
        EXPECT_EQ(UciSet(run.m_Keys), UciSet(row.m_sKeys));
    }
}

// With no solution the solve says so: an empty list and the "No solution"
// result line.
TEST(SolveProblem, ReportsNoSolution)
{
    auto problem = MakeProblem("8/8/8/8/8/8/8/k1K5 w", 2, 17);
    const TSolveRun run = Solve(*problem, true);
    EXPECT_TRUE(run.m_Keys.empty());
    EXPECT_NE(run.m_sStdout.find("] Prob.#17 M0 No solution ("), std::string::npos) << run.m_sStdout;
    EXPECT_TRUE(problem->m_FoundMoves.m_Moves.empty());
}

// An error inside the search ends the solve with that error, never with "no
// solution", and leaves a stop request behind for every worker.
TEST(SolveProblem, AnErrorInTheSearchIsNoVerdict)
{
    auto problem = MakeProblem("8/3Q4/5k2/8/8/3PB1P1/8/K2B4 w", 2, 18);
    problem->m_pfnSolutionFound = [](uint32_t, const char* text, uint32_t, int) {
        if (text)
            throw std::runtime_error("callback failed");
    };
    EXPECT_THROW(Solve(*problem, true), std::runtime_error);
    EXPECT_EQ(problem->m_nInterrupt.load(), 3);
    EXPECT_EQ(problem->m_nInterruptSlot.load(), -1);
}

// One-solution mode stops at the first key; the position after it is kept.
TEST(SolveProblem, OneSolutionModeGivesOneKeyAndThePositionAfterIt)
{
    auto problem = MakeProblem("5k2/4p1pP/3N4/8/8/8/8/4K2R w", 1);
    const TSolveRun run = Solve(*problem, false);
    ASSERT_EQ(run.m_Keys.size(), 1u);
    EXPECT_TRUE(UciSet("e1g1 h1f1 h7h8q h7h8r").count(Uci(run.m_Keys[0])));
    ASSERT_NE(problem->m_pKeyBoard, nullptr);
    EXPECT_EQ(problem->m_pKeyBoard->m_pParent, problem->m_pStartBoard);
    EXPECT_EQ(problem->m_FoundMoves.Size(), 1u);
}

// A start position marked invalid when it was read is refused with the
// validation's text, and the values held for the call are put back.
TEST(SolveProblem, RefusesAnInvalidStartPositionWithItsText)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    problem->m_bInvalidStartPosition = 1;
    problem->m_sInvalidStartPositionText = "Black king cannot be checked in the mate task starting postition.";
    problem->m_nRequiredHeuristics = 0x55;
    try {
        Solve(*problem, true);
        ADD_FAILURE() << "the solve ran";
    } catch (const ChessException& e) {
        EXPECT_EQ(e.m_Message, "Black king cannot be checked in the mate task starting postition.");
    }
    EXPECT_EQ(problem->m_nRequiredHeuristics, 0x55u);
    EXPECT_EQ(problem->m_bSolving, 0);
    EXPECT_EQ(problem->m_bIdle, 1);
    EXPECT_EQ(problem->m_pAllSolutionsSlot, nullptr);
    EXPECT_EQ(AllSolutionsSlotPool().m_nTaken.load(), 0u);
}

// A side not to move in check is refused by the check before the search.
TEST(SolveProblem, RefusesBlackInCheckAtTheStart)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/R7 w", 1);
    EXPECT_THROW(Solve(*problem, true), ChessException);
}

// The time limit stops a long solve: the stop and time-out flags are set,
// the interrupt stops every worker, and nothing is claimed as proven.
TEST(SolveProblem, TimeLimitStopsALongSolve)
{
    // An open middlegame with no short mate: an exhaustive #10 takes far
    // longer than the limit (the #6 takes a second or two).
    auto problem = MakeProblem("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w", 10);
    g_nSolveTimeLimitSeconds.store(1);
    const TSolveRun run = Solve(*problem, true);
    g_nSolveTimeLimitSeconds.store(NO_TIME_LIMIT);
    EXPECT_EQ(run.m_bTimedOut, 1);
    EXPECT_EQ(problem->m_bStoppedByTimeLimit, 1);
    EXPECT_EQ(problem->m_nInterrupt.load(), 3);
    EXPECT_EQ(problem->m_nInterruptSlot.load(), -1);
    EXPECT_TRUE(run.m_Keys.empty());
}

// The quicker-mate probes change how fast a mate is found, never which
// keys there are.
TEST(SolveProblem, SameKeysWithQuickerMateProbesOnAndOff)
{
    const auto rows = ReadProblemTable("directmates.tsv");
    int checked = 0;
    for (const TPublishedProblem& row : rows) {
        if (row.m_nMoves != 3 || checked >= 6)
            continue;
        ++checked;
        SCOPED_TRACE(row.m_sId + " " + row.m_sFen);
        std::set<std::string> keys[3];
        const int16_t settings[3] = {0, -1, static_cast<int16_t>(2 * row.m_nMoves - 3)};
        for (int i = 0; i < 3; ++i) {
            auto problem = MakeProblem(row.m_sFen, row.m_nMoves);
            problem->m_nQuickerMateDepthLimit = settings[i];
            keys[i] = UciSet(Solve(*problem, true).m_Keys);
        }
        EXPECT_EQ(keys[0], UciSet(row.m_sKeysUci));
        EXPECT_EQ(keys[1], keys[0]);
        EXPECT_EQ(keys[2], keys[0]);
    }
    EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// The hybrid mode: a heuristic pass for one key, then the brute-force pass
// for all of them, whose keys are the result; the record pointer is cleared
// after each pass.
TEST(SolveProblemWrapper, HybridModeEndsWithTheBruteForcePass)
{
    auto problem = MakeProblem("5k2/4p1pP/3N4/8/8/8/8/4K2R w", 1);
    TSolveSwitches& sw = SolveSwitches();
    sw.m_pSolvingProblem.store(problem.get());
    sw.m_nSolveMode.store(2);
    uint64_t elapsed = 0;
    testing::internal::CaptureStdout();
    const TMoveList keys = SolveProblemWrapper(&elapsed, nullptr, 0);
    testing::internal::GetCapturedStdout();
    sw.m_nSolveMode.store(0);
    sw.m_pSolvingProblem.store(nullptr);
    EXPECT_EQ(UciSet(keys.m_Moves), UciSet("e1g1 h1f1 h7h8q h7h8r"));
    EXPECT_EQ(problem->m_nHybridMode, 2);
    EXPECT_EQ(problem->m_bBruteForcePass, 1);
    EXPECT_EQ(problem->m_bBruteForceRun, 0);  // the no-question flag is put back
    EXPECT_EQ(problem->m_pForcedSettings, nullptr);
    EXPECT_EQ(sw.m_bMirrorTest.load(), 0);
}

TEST(SolveProblemWrapper, DoesNothingInARegressionRun)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    SolveSwitches().m_pSolvingProblem.store(problem.get());
    EXPECT_EQ(SolveProblemWrapper(nullptr, nullptr, 1).Size(), 0u);
    SolveSwitches().m_pSolvingProblem.store(nullptr);
    EXPECT_EQ(problem->m_nHybridMode, 0);
}

}  // namespace
