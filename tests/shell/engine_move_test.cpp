// The program's own move: material won and kept, the first of equal moves,
// nothing without a move, and one chooser at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/perft.h"
#include "shell/engine_move.h"
#include "tests/support/solve_support.h"

namespace {

// The chosen move (UCI), "" when none; Black moves when blackToMove.
std::string Chosen(const std::string& fen, bool blackToMove = false)
{
    auto problem = solve_support::MakeProblem(fen, 3);
    TChessboard& position = *problem->m_pStartBoard;
    if (blackToMove)
        position.m_nMoves = position.m_nRootMoves = 4;
    TMoveList moves;
    ChooseEngineMove(position, moves);
    EXPECT_LE(moves.Size(), 1u);
    return moves.Size() ? solve_support::Uci(moves.m_Moves[0]) : std::string();
}

TEST(EngineMove, TakesWhatHangsAndKeepsWhatIsDefended)
{
    struct Case {
        const char* fen;
        bool black;
        const char* expected;  // the move, or "!" + a move it must not be
    };
    const std::vector<Case> cases = {
        {"6k1/8/8/3r4/8/8/8/3Q2K1", false, "d1d5"},    // a loose rook
        {"6k1/8/8/3q4/8/8/8/3R2K1", true, "d5d1"},     // a loose rook, Black takes
        {"6k1/8/4p3/3p4/8/8/8/3Q2K1", false, "!d1d5"},  // the pawn is defended
        {"6k1/8/4p3/3p4/8/8/3R4/3Q2K1", false, "!d1d5"}, // two attackers, still a queen for a pawn
        {"6k1/8/8/3b4/8/8/3R4/3Q2K1", false, "d2d5"},  // the rook takes first, the queen backs it up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const std::string move = Chosen(c.fen, c.black);
        if (c.expected[0] == '!') {
            EXPECT_FALSE(move.empty());
            EXPECT_NE(move, c.expected + 1);
        } else {
            EXPECT_EQ(move, c.expected);
        }
    }
}

TEST(EngineMove, FirstOfEqualMovesAndNothingWithoutAMove)
{
    // Bare kings: every move scores the same; the first listed is played.
    auto problem = solve_support::MakeProblem("7k/8/8/8/8/8/8/K7", 3);
    TMove legal[MAX_MOVES];
    ASSERT_GT(GenerateLegalMoves(*problem->m_pStartBoard, legal, MAX_MOVES), 1);
    EXPECT_EQ(Chosen("7k/8/8/8/8/8/8/K7"), solve_support::Uci(legal[0]));
    // Black stalemated and Black mated: no move at all.
    EXPECT_EQ(Chosen("k7/2Q5/1K6/8/8/8/8/8", true), "");
    EXPECT_EQ(Chosen("k1Q5/8/1K6/8/8/8/8/8", true), "");
}

TEST(EngineMove, HangingPieces)
{
    struct Case {
        const char* fen;
        bool whiteSafe;
        bool blackSafe;
    };
    const std::vector<Case> cases = {
        {"6k1/8/8/3r4/8/8/8/3Q2K1", false, false},  // queen and rook attack each other
        {"6k1/8/4p3/3p4/8/8/8/3Q2K1", true, true},  // the pawn is defended
        {"6k1/8/8/3p4/8/8/8/3Q2K1", true, false},   // it is not
        {"6k1/8/2p5/3n4/8/8/8/3R2K1", true, true},  // a defended knight attacked by a rook
        {"6k1/8/8/3n4/8/8/8/3R2K1", true, false},   // the same knight undefended
        {"6k1/8/8/8/8/8/8/6K1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        auto problem = solve_support::MakeProblem(c.fen, 3);
        EXPECT_EQ(HasNoHangingPiece(*problem->m_pStartBoard, WHITE), c.whiteSafe);
        EXPECT_EQ(HasNoHangingPiece(*problem->m_pStartBoard, BLACK), c.blackSafe);
    }
}

// Many requests at once: the exchange under the problem's spin flag lets
// exactly one hold the turn at any moment.
TEST(EngineMove, OneTurnAtATime)
{
    auto problem = solve_support::MakeProblem("7k/8/8/8/8/8/8/K7", 3);
    ASSERT_FALSE(EngineMoveBusy());
    std::atomic<int> holders{0};
    std::atomic<int> most{0};
    std::atomic<int> turns{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (!TakeEngineMoveTurn(*problem))
                    continue;
                const int now = ++holders;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                ++turns;
                --holders;
                ReleaseEngineMoveTurn();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_GT(turns.load(), 0);
    EXPECT_FALSE(EngineMoveBusy());
    ASSERT_TRUE(TakeEngineMoveTurn(*problem));
    EXPECT_FALSE(TakeEngineMoveTurn(*problem)) << "a second request while one runs";
    ReleaseEngineMoveTurn();
}

}  // namespace
