// The queen's direct checks from the queen line table equal the checks the
// board's geometry finds, and the one-move mate test that records its move
// answers as brute force does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/checking_moves.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/mate_move_play.h"
#include "engine/forced_mate/white_mating_move.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

std::vector<int> Keys(const TMove* moves, int n)
{
    std::vector<int> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(moves[i].m_nFrom * 64 + moves[i].m_nTo);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

TEST(QueenChecks, TableWalkEqualsTheGeometricChecks)
{
    int checks = 0;
    VisitPerftLayersAndRandomPositions(3, 2424, 3000, [&](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove() || p.m_nBlackKingChecker >= 0)
            return;
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != WQ)
                continue;
            TMove table[MAX_MOVES], geometric[MAX_MOVES];
            const int n = ListWhiteQueenChecks(p, s, table);
            const int m = GenerateWhitePieceCheckingMoves(p, s, geometric, MAX_MOVES);
            checks += n;
            EXPECT_EQ(Keys(table, n), Keys(geometric, m)) << where << " queen " << s;
        }
    });
    EXPECT_GT(checks, 1000);
}

TEST(QueenChecks, CaptureOfTheLoneManBetweenComesFirst)
{
    // Queen a1, black knight d4, black king h8: Qxd4 is listed first.
    TRootPosition root("7k/8/8/8/3n4/8/8/Q6K w - - 0 1", 3);
    TMove moves[MAX_MOVES];
    const int n = ListWhiteQueenChecks(root.Board(), 0, moves);
    ASSERT_GT(n, 1);
    EXPECT_EQ(moves[0].m_nTo, 27);
}

TEST(MateByMoveB, AgreesWithBruteForceAndRecordsTheMove)
{
    std::mt19937 random(9191);
    int mates = 0;
    for (int i = 0; i < 3000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j) {
            if (moves[j].PromotionKind())
                continue;
            const TMove m = moves[j];
            const bool expected = brute::MoveMates(p, m, 1);
            TMove& found = SearchDataOf(p)->m_FoundMove;
            found = MakeMove(NoSquare, NoSquare);
            const std::string where = fen + " " + MoveText(m);
            const bool mate = Guarded(p, where, [&] {
                return IsMateByWhiteMoveB(p, SquareFile(m.m_nFrom), SquareRank(m.m_nFrom), SquareFile(m.m_nTo),
                                          SquareRank(m.m_nTo));
            });
            EXPECT_EQ(mate, expected) << where;
            EXPECT_EQ(found.m_nFrom, mate ? m.m_nFrom : NoSquare) << where;
            EXPECT_EQ(found.m_nTo, mate ? m.m_nTo : NoSquare) << where;
            mates += mate;
        }
    }
    EXPECT_GT(mates, 20);
}
