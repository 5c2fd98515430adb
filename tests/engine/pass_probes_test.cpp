// The threat probes after a Black pass against brute force on the same
// board with White to move.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"

using namespace probe_test;
using predicate_guard::Guarded;

TEST(PassProbes, ThreatsAgreeWithBruteForce)
{
    std::mt19937 random(9191);
    int threats = 0;
    for (int i = 0; i < 800 && !::testing::Test::HasFailure(); ++i) {
        std::string fen = RandomSmallFen(random, false);
        TRootPosition black(fen, 6);
        if (black.Board().m_nBlackKingChecker >= 0)
            continue;  // no pass in check: the next test
        std::string twin = fen;
        twin[twin.find(" b ") + 1] = 'w';
        TRootPosition white(twin, 5);
        TChessboard& w = white.Board();
        const bool inOne = brute::WhiteMatesWithin(w, 1), inTwo = brute::WhiteMatesWithin(w, 3);
        threats += inTwo;
        for (int plies : {2, 4, 6}) {
            TChessboard& p = black.Board();
            p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
            SCOPED_TRACE(fen + " plies " + std::to_string(plies));
            EXPECT_EQ(Guarded(p, "in one", [&] { return ProbeMateInOneFromCopy(p); }), inOne);
            EXPECT_EQ(Guarded(p, "in two", [&] { return ProbeMateFromCopy(p); }), plies == 2 ? inOne : inTwo);
        }
    }
    EXPECT_GT(threats, 10);
}

TEST(PassProbes, NoPassInCheck)
{
    // The a8 rook checks the h8 king; a pass would leave it in check.
    TRootPosition root("R6k/8/6K1/8/8/8/8/8 b - - 0 1", 4);
    TChessboard& p = root.Board();
    EXPECT_FALSE(ProbeMateFromCopy(p));
    EXPECT_FALSE(ProbeMateInOneFromCopy(p));
}
