// The double-check test against every legal White move of random small
// positions, and its cases by hand.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/predicates/double_check.h"
#include "engine/predicates/search_predicates.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

namespace {

// Some legal White move gives double check and leaves the king at most two
// free squares.
bool ReferenceDoubleCheck(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove m = moves[i];
        brute::MakeLegal(*next, &m);
        if (next->m_nBlackKingChecker == 64 && CountBlackKingFreeSquaresLifted(*next) <= 2)
            return true;
    }
    return false;
}

TEST(DoubleCheck, ByHand)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // Nf7 checks with the knight and the rook: g8 and g7 remain.
        {"7k/8/7N/8/8/8/8/K6R w - - 0 1", true},
        // Nc7 or Ng7 double-checks, but four squares remain.
        {"4k3/8/4N3/8/8/8/8/K3R3 w - - 0 1", false},
        // A light-squared bishop cannot check the king on h8 at all.
        {"7k/8/8/7B/8/8/8/K6R w - - 0 1", false},
        {"8/8/8/8/8/8/8/K6k w - - 0 1", false},
    };
    for (const Case& c : cases) {
        TRootPosition root(c.fen, 3);
        EXPECT_EQ(Guarded(root.Board(), c.fen, [&] { return CanWhiteGiveDoubleCheck(root.Board(), 0); }),
                  c.expected)
            << c.fen;
        EXPECT_EQ(ReferenceDoubleCheck(root.Board()), c.expected) << c.fen;
    }
}

TEST(DoubleCheck, AgreesWithTheLegalMoves)
{
    std::mt19937 random(1823);
    int trues = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        TRootPosition root(fen, 3);
        const bool reference = ReferenceDoubleCheck(root.Board());
        EXPECT_EQ(CanWhiteGiveDoubleCheck(root.Board(), 0), reference) << fen;
        trues += reference;
    }
    EXPECT_GT(trues, 3);
}

}  // namespace
