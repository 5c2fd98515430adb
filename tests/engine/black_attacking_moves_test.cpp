// Black moves that make a piece attack a square: every legal such move is
// listed, every listed move attacks the square, and the safe list drops
// moves onto squares White takes on at once.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/black_attacking_moves.h"
#include "engine/predicates/piece_geometry.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

TEST(BlackAttackingMoves, AgreeWithTheLegalMoves)
{
    std::mt19937 random(3535);
    std::uniform_int_distribution<int> square(0, 63);
    int listed = 0;
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nBlackKingChecker >= 0)
            continue;
        const int t = square(random);
        TMove out[MAX_MOVES];
        const int n = Guarded(p, fen, [&] { return ListBlackMovesAttackingSquare(p, SquareFile(t), SquareRank(t), out); });
        listed += n;
        for (int k = 0; k < n; ++k) {
            TChessboard* after = PlayLegal(p, out[k]);
            EXPECT_TRUE(DoesPieceAttackSquare(*after, t, out[k].m_nTo)) << fen << " " << MoveText(out[k]) << " onto " << t;
        }
        TMove legal[MAX_MOVES];
        const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int j = 0; j < m; ++j) {
            const int from = legal[j].m_nFrom;
            if (from == t || legal[j].m_nTo == t || DoesPieceAttackSquare(p, t, from))
                continue;
            TChessboard* after = PlayLegal(p, legal[j]);
            if (!DoesPieceAttackSquare(*after, t, legal[j].m_nTo))
                continue;
            bool found = false;
            for (int k = 0; k < n && !found; ++k)
                found = SameMove(out[k], legal[j]);
            EXPECT_TRUE(found) << fen << " " << MoveText(legal[j]) << " onto " << t;
        }
    }
    EXPECT_GT(listed, 500);
}

TEST(BlackAttackingMoves, SafeListDropsTakenMoves)
{
    // The knight on e8 attacks d5 from c7 or from f6; the e5 pawn guards f6.
    TRootPosition root("4n2k/8/8/4P3/8/8/8/K7 b - - 0 1", 2);
    TChessboard& p = root.Board();
    TMove all[MAX_MOVES], safe[MAX_MOVES];
    ASSERT_EQ(ListBlackMovesAttackingSquare(p, 3, 4, all), 2);
    ASSERT_EQ(Guarded(p, "safe", [&] { return ListSafeBlackMovesAttackingSquare(p, 3, 4, safe, -1); }), 1);
    EXPECT_EQ(safe[0].m_nTo, MakeSquare(2, 6)) << "c7";
    EXPECT_EQ(ListSafeBlackMovesAttackingSquare(p, 3, 4, safe, MakeSquare(4, 7)), 0) << "the knight excluded";
}
