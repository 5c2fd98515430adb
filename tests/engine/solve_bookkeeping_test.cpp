#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/runtime/progress.h"
#include "board/move_makers.h"
#include "engine/runtime/static_setup.h"
#include "engine/search/solve_bookkeeping.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "online/lichess_cache.h"
#include "platform/file_utils.h"
#include "problem/options.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_services.h"
#include "tests/support/solve_support.h"

using namespace solve_support;

namespace {

TEST(ThreadModeText, NamesModeThreadsAndLevels)
{
    EXPECT_EQ(ThreadModeText(0, 1, 1), " 1thrd(s)");
    EXPECT_EQ(ThreadModeText(0, 8, 2), " 8^2thrd(s)");
    EXPECT_EQ(ThreadModeText(1, 1, 1), "SnglSolution, 1thrd(s)");
    EXPECT_EQ(ThreadModeText(5, 16, 0), "SnglSolution,16thrd(s)");
    EXPECT_EQ(ThreadModeText(2, 8, 2), "AllSolutions, 8^2thrd(s)");
    EXPECT_EQ(ThreadModeText(6, 4, 3), "AllSolutions, 4^3thrd(s)");
}

TEST(ProgressLine, RootPositionHasAnEmptyMoveLine)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    TChessboard& start = *problem->m_pStartBoard;
    start.m_nPass = 2;
    start.m_nHeuristics = 0;
    char line[PROGRESS_LINE_BUFFER];
    FormatProgressLine(&start, line);
    EXPECT_STREQ(line, "Pass 2, 0.0% 0             \r");
    start.m_nHeuristics = 0x24;
    FormatProgressLine(&start, line);
    EXPECT_STREQ(line, "Pass 2SH:24h, 0.0% 0             \r");
}

TEST(ProgressLine, ShowsTheMovesBelowTheRoot)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 2);
    TChessboard& start = *problem->m_pStartBoard;
    start.m_nMoves = start.m_nRootMoves = 3;
    start.m_nPass = 1;
    start.m_nHeuristics = 0;
    TChessboard* child = CopyToNextPly(start);
    TMove move = MakeMove(2, 18);  // Rc1-c3
    ASSERT_NE(MakeWhiteMoveForAnalysis(*child, &move), 0);
    char line[PROGRESS_LINE_BUFFER];
    FormatProgressLine(child, line);
    EXPECT_STREQ(line, "Pass 1, 3. Rc1-c3, 0.0% 0             \r");
}

TEST(AllSolutionsSlots, FourAreSharedAndTheFifthSolveRunsWithout)
{
    TAllSolutionsSlot* pointers[5] = {};
    {
        TAllSolutionsSlotGuard guards[5];
        for (int i = 0; i < 5; ++i)
            AcquireAllSolutionsSlot(guards[i], &pointers[i]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(pointers[i], nullptr);
        EXPECT_EQ(pointers[4], nullptr);
        EXPECT_EQ(AllSolutionsSlotPool().m_nTaken.load(), 4u);
        ReleaseAllSolutionsSlot(guards[1]);
        EXPECT_EQ(pointers[1], nullptr);
        AcquireAllSolutionsSlot(guards[4], &pointers[4]);
        EXPECT_NE(pointers[4], nullptr);
    }
    EXPECT_EQ(AllSolutionsSlotPool().m_nTaken.load(), 0u);
    for (TAllSolutionsSlot* p : pointers)
        EXPECT_EQ(p, nullptr);
}

TEST(AllSolutionsSlots, FoundMovesAreVisibleInTheSlot)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    TAllSolutionsSlotGuard guard;
    AcquireAllSolutionsSlot(guard, &problem->m_pAllSolutionsSlot);
    ASSERT_NE(problem->m_pAllSolutionsSlot, nullptr);
    problem->AddFoundMove(MakeMove(2, 58));
    EXPECT_TRUE(AllSolutionsSlotContains(problem->m_pAllSolutionsSlot, MakeMove(2, 58)));
    EXPECT_FALSE(AllSolutionsSlotContains(problem->m_pAllSolutionsSlot, MakeMove(2, 50)));
}

TEST(AnswerChecks, SameMoveSets)
{
    TMoveList empty, a, b;
    a.Add(MakeMove(12, 28));
    a.Add(MakeMove(50, 58, KIND_KNIGHT));
    b.Add(MakeMove(50, 58, KIND_KNIGHT | 0x80));
    b.Add(MakeMove(12, 28));
    EXPECT_TRUE(AreSameMoveSets(empty, empty));
    EXPECT_FALSE(AreSameMoveSets(empty, a));
    EXPECT_FALSE(AreSameMoveSets(a, empty));
    EXPECT_TRUE(AreSameMoveSets(a, b));
    b.m_Moves[0].m_nPromotion = KIND_QUEEN;
    EXPECT_FALSE(AreSameMoveSets(a, b));
}

TEST(AnswerChecks, ExpectedSortWhiteMovesNamesTheFirstMarkedMoveAndUnmarksIt)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    problem->m_ExpectedSortWhiteMoves.Add(MakeMove(2, 58));
    problem->m_ExpectedSortWhiteMoves.Add(MakeMove(2, 10));
    problem->m_ExpectedSortWhiteMoves.Add(MakeMove(2 + 64, 3 + 64));
    EXPECT_EQ(CheckExpectedSortWhiteMoves(*problem), "ExpectedSortWhiteMoves failed: move 3");
    EXPECT_EQ(problem->m_ExpectedSortWhiteMoves.m_Moves[2].m_nFrom, 2);
    EXPECT_EQ(problem->m_ExpectedSortWhiteMoves.m_Moves[2].m_nTo, 3);
    EXPECT_EQ(CheckExpectedSortWhiteMoves(*problem), "");
}

// The result lines of a solve, one per kind.
TEST(RegressionLines, Formats)
{
    auto problem = MakeProblem("5k2/4p1pP/3N4/8/8/8/8/4K2R w", 1, 7);
    problem->m_nSolveMode = 2;
    problem->m_nThreads = 1;
    problem->m_nMultithreadingLevels = 1;
    TMoveList found;
    EXPECT_EQ(RegressionResultLine(*problem, found, nullptr, " M0", 12),
              "[AllSolutions, 1thrd(s)] Prob.#7 M0 No solution (12 msec).\n");
    found.Add(MakeMove(4, 6));
    found.Add(MakeMove(55, 63, KIND_QUEEN));
    EXPECT_EQ(RegressionResultLine(*problem, found, nullptr, " M1", 3),
              "[AllSolutions, 1thrd(s)] Prob.#7 M1 0-0, h7-h8Q (3 msec).\n");

    problem->m_nOptionFlags |= OPT_EXPECTED_ANSWER;
    problem->m_ExpectedAnswer.Add(MakeMove(55, 63, KIND_QUEEN));
    problem->m_ExpectedAnswer.Add(MakeMove(4, 6));
    EXPECT_EQ(RegressionResultLine(*problem, found, nullptr, " M0", 5),
              "[AllSolutions, 1thrd(s)] Test #7 M0 ok (5 msec).\n");
    problem->m_ExpectedAnswer.Add(MakeMove(7, 5));
    EXPECT_EQ(RegressionResultLine(*problem, found, nullptr, " M0", 5),
              "[AllSolutions, 1thrd(s)] Test #7 M0 failed:\n\tfound:\n\n1. 0-0\n2. h7-h8Q\n"
              "\tshould be:\n\n1. h7-h8Q\n2. 0-0\n3. Rh1-f1\n");

    problem->m_nOptionFlags |= OPT_EXPECTED_SORT_WHITE_MOVES | OPT_EXPECTED_SORT_WHITE_MOVES_ONLY;
    problem->m_ExpectedSortWhiteMoves.Add(MakeMove(4, 6));
    EXPECT_EQ(RegressionResultLine(*problem, found, nullptr, " M0", 9),
              "[AllSolutions, 1thrd(s)] Test #7 M0 ok (9 msec) - ExpectedSortWhiteMovesOnly.\n");
    problem->m_ExpectedSortWhiteMoves.m_Moves[0].m_nFrom += 64;
    problem->m_ExpectedSortWhiteMoves.m_Moves[0].m_nTo += 64;
    EXPECT_EQ(RegressionResultLine(*problem, found, nullptr, " M0", 9),
              "[AllSolutions, 1thrd(s)] Test #7 M0 failed: ExpectedSortWhiteMoves failed: move 1\n");
}

// Without expected answers the main variant's first move is the answer.
TEST(RegressionLines, MainVariantKeyDecidesWithoutExpectedAnswers)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1, 3);
    problem->m_nSolveMode = 1;
    problem->m_nThreads = 2;
    problem->m_nMultithreadingLevels = 1;
    TMoveList found;
    found.Add(MakeMove(2, 58));
    const TMove key = MakeMove(2, 58);
    EXPECT_EQ(RegressionResultLine(*problem, found, &key, " M0", 1),
              "[SnglSolution, 2thrd(s)] Test #3 M0 ok (1 msec).\n");
    const TMove other = MakeMove(2, 10);
    EXPECT_EQ(RegressionResultLine(*problem, found, &other, " M0", 1),
              "[SnglSolution, 2thrd(s)] Test #3 M0 failed:\n\tfound:\n\n1. Rc1-c8\n\tshould be:\n\n");
}

TEST(RegressionLines, LogFileIsAppendedTo)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    std::remove("RegressionTest.log");
    WriteRegressionLog(*problem, "first\n");
    WriteRegressionLog(*problem, "second\n");
    std::ifstream in("RegressionTest.log");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\n");
    std::remove("RegressionTest.log");
}

// Switched off, or beyond seven men, no lookup starts, and the solve leaves
// no entry behind in the wait list.
TEST(OnlineLookup, NoLookupLeavesNothingPending)
{
    const std::pair<const char*, int> rows[] = {{"k7/8/1K6/8/8/8/8/2R5 w", -1}, {"k7/pp6/1K6/8/8/8/PPPP4/2R5 w", 1}};
    for (const auto& [fen, levels] : rows) {
        SCOPED_TRACE(fen);
        g_nLichessLevels = levels;
        auto problem = MakeProblem(fen, 8);
        EXPECT_EQ(StartOnlineTablebaseLookup(*problem->m_pStartBoard, OnlineLookupDoneCallback), 0);
        RunOnlineLookupForSolve(*problem, *problem->m_pStartBoard);
        EXPECT_EQ(problem->m_nPendingOnlineLookups.load(), 0);
        EXPECT_TRUE(problem->WaitForOnlineLookups(1500, 0));
    }
    g_nLichessLevels = 1;
}

class OnlineLookupServed : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldDirectory = ProgramDirectory;
        m_Folder = std::filesystem::temp_directory_path() / ("brenmoor_engine_online_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder / "SavedTmpSyzygyData");
        ProgramDirectory = m_Folder.wstring();
        ClearLichessCache();
    }
    void TearDown() override
    {
        ClearLichessCache();
        local_services::UseNoLichessServer();
        ProgramDirectory = m_OldDirectory;
        std::filesystem::remove_all(m_Folder);
    }
    std::wstring m_OldDirectory;
    std::filesystem::path m_Folder;
};

// The solve's lookup of its start position: the answer reaches the cache
// and the file of the start position, and the wait list is left empty.
TEST_F(OnlineLookupServed, TheStartPositionIsAnsweredAndKept)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 8);
    TChessboard& start = *problem->m_pStartBoard;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(start, moves, MAX_MOVES);
    std::string body = R"({"dtz":1,"dtm":3,"category":"win","moves":[)";
    for (int i = 0; i < n; ++i)
        body += std::string(i ? "," : "") + R"({"uci":")" + MoveToCoordinateText(moves[i]) +
                R"(","dtz":-2,"dtm":-2,"category":"loss"})";
    body += "]}";
    TLocalHttpServer server([&](const std::string&, bool&) { return body; });
    local_services::UseLichessServerAt(server.Port());
    RunOnlineLookupForSolve(*problem, start);
    EXPECT_TRUE(WaitForLichessLookupThreads(5000));
    EXPECT_EQ(problem->m_nPendingOnlineLookups.load(), 0);
    const TLichessAnswerPtr answer = LookupLichessCache(start);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->m_nMoveCount, n);
    EXPECT_TRUE(std::filesystem::exists(LichessCacheFileNameOf(start.m_Squares)));
}

// A server that never answers costs the solve its bounded wait; the lookup
// thread gives up at its time-out and the solve still finds the mate.
TEST_F(OnlineLookupServed, AStalledServerDoesNotHoldTheSolve)
{
    TLocalHttpServer server(TLocalHttpServer::Stalling());
    local_services::UseLichessServerAt(server.Port(), 300);
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 1);
    RunOnlineLookupForSolve(*problem, *problem->m_pStartBoard);
    EXPECT_TRUE(WaitForLichessLookupThreads(5000));
    EXPECT_EQ(problem->m_nPendingOnlineLookups.load(), 0);
    EXPECT_EQ(LookupLichessCache(*problem->m_pStartBoard)->m_nMoveCount, -1);
    const TSolveRun run = Solve(*problem, false);
    ASSERT_EQ(run.m_Keys.size(), 1u);
    EXPECT_EQ(MoveToCoordinateText(run.m_Keys[0]), "c1c8");
}

// A lookup that answers after the solve stopped waiting finds no entry of
// its problem, which may be gone by then; a problem that asks for lookups
// while they are off for everything leaves none behind either.
TEST_F(OnlineLookupServed, LateAnswersFindNoProblem)
{
    TLocalHttpServer server(TLocalHttpServer::Stalling());
    local_services::UseLichessServerAt(server.Port(), 2500);
    {
        auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 8);
        RunOnlineLookupForSolve(*problem, *problem->m_pStartBoard);
        EXPECT_EQ(problem->m_nPendingOnlineLookups.load(), 0);
        g_nLichessLevels = -1;
        problem->m_nLichessLevelsOption = 2;
        RunOnlineLookupForSolve(*problem, *problem->m_pStartBoard);
        EXPECT_EQ(problem->m_nPendingOnlineLookups.load(), 0);
        g_nLichessLevels = 1;
    }
    EXPECT_TRUE(WaitForLichessLookupThreads(10000));
}

// A lookup that ends removes its problem's entry by the placement.
TEST(OnlineLookup, DoneCallbackMatchesThePlacement)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 8);
    problem->m_nPendingOnlineLookups = 1;
    // Not in the list: nothing changes.
    OnlineLookupDoneCallback("k7/8/1K6/8/8/8/8/2R5_w_-_-_0_1");
    EXPECT_EQ(problem->m_nPendingOnlineLookups.load(), 1);
    problem->m_nPendingOnlineLookups = 0;
}

TEST(StaticTables, FenLettersAndPieceIndexes)
{
    EXPECT_EQ(g_FenLetterToPiece['E'], 0);
    EXPECT_EQ(g_PieceToFenLetter[0], 'E');
    EXPECT_EQ(g_FenLetterToPiece['Q'], WQ);
    EXPECT_EQ(g_FenLetterToPiece['n'], BN);
    EXPECT_EQ(g_PieceToFenLetter[BR], 'r');
    EXPECT_EQ(g_PieceToFenLetter[0x83], 'e');
    EXPECT_EQ(g_BitCount[0xFF], 8);
    EXPECT_EQ(g_BitCount[0x51], 3);
    EXPECT_EQ(g_PieceIndex[WQ], 6);
    EXPECT_EQ(g_PieceIndex[BN], 11);
    EXPECT_EQ(g_PieceIndex[0xA0], 15);
    EXPECT_EQ(g_PieceIndex[0x43], 255);
}

TEST(StaticTables, QueenLines)
{
    EXPECT_EQ(QueenLineEntry(0, 9), 0xFFFF);  // a1, b2: neighbours
    EXPECT_EQ(QueenLineList(0, 0), nullptr);
    const uint16_t a1c3 = QueenLineEntry(0, 18);
    EXPECT_NE(a1c3 & 0x8000, 0);
    // From a1 toward c3 nothing is walked along the diagonal: b2 is absent.
    const uint8_t* list = QueenLineList(0, 18);
    ASSERT_NE(list, nullptr);
    for (int i = 1; i <= list[0]; ++i)
        EXPECT_NE(list[i] & 63, 9);
    // a1 and b3 share no line; along the file a queen on a1 first reaches
    // a2 (on a diagonal with b3), marked as the first square of that
    // direction, then a3 (on b3's rank), unmarked.
    EXPECT_EQ(QueenLineEntry(0, 17) & 0x8000, 0);
    const uint8_t* b3 = QueenLineList(0, 17);
    ASSERT_NE(b3, nullptr);
    bool a2First = false, a3 = false;
    for (int i = 1; i <= b3[0]; ++i) {
        a2First = a2First || b3[i] == 8 + 64;
        a3 = a3 || b3[i] == 16;
    }
    EXPECT_TRUE(a2First);
    EXPECT_TRUE(a3);
}

}  // namespace
