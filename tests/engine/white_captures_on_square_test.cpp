// White's captures on a square once two pieces are lifted, against the
// legal moves of the position without them, on random small positions;
// the position comes back byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/white_captures_on_square.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(WhiteCapturesOnSquare, AttackerWithSquaresClearedEqualsTheLegalCaptures)
{
    std::mt19937 rng(1410);
    int compared = 0, found = 0;
    VisitRandomSmallPositions(1410, 3000, [&](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove() || p.m_nWhiteKingChecker >= 0)
            return;
        for (int t = 0; t < 64; ++t) {
            if (!IsBlackPiece(p.m_Squares[t]) || p.m_Squares[t] == BK)
                continue;
            for (int tries = 0; tries < 4; ++tries) {
                const int a = static_cast<int>(rng() % 64), b = static_cast<int>(rng() % 64);
                if (a == b || a == t || b == t || p.m_Squares[a] == WK || p.m_Squares[a] == BK ||
                    p.m_Squares[b] == WK || p.m_Squares[b] == BK)
                    continue;
                char board[64];
                for (int s = 0; s < 64; ++s)
                    board[s] = p.m_Squares[s] && s != a && s != b ? board_text::LetterOfCode(p.m_Squares[s]) : 0;
                bool expected = false;
                try {
                    TRootPosition cleared(board_text::PlacementOfLetters(board) + " w - - 0 1", 1);
                    if (cleared.Board().m_nWhiteKingChecker >= 0)
                        continue;
                    TMove moves[MAX_MOVES];
                    const int n = GenerateLegalMoves(cleared.Board(), moves, MAX_MOVES);
                    for (int i = 0; i < n; ++i)
                        expected = expected || moves[i].m_nTo == t;
                } catch (...) {
                    continue;
                }
                const bool answer = Guarded(p, where, [&] {
                    return FindWhiteAttackerWithSquaresCleared(p, SquareFile(t), SquareRank(t), a, b);
                });
                ASSERT_EQ(answer, expected) << where << " target " << t << " cleared " << a << " " << b;
                ++compared;
                found += answer;
            }
        }
    });
    EXPECT_GT(compared, 1000);
    EXPECT_GT(found, 100);
}

// A rook behind a white knight and a black bishop: White takes on h8 only
// with both squares cleared.
TEST(WhiteCapturesOnSquare, BothSquaresMustBeCleared)
{
    TRootPosition root("k6r/8/8/7b/8/7N/8/K6R w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "both", [&] { return FindWhiteAttackerWithSquaresCleared(p, 7, 7, Sq("h3"), Sq("h5")); }));
    EXPECT_FALSE(Guarded(p, "one", [&] { return FindWhiteAttackerWithSquaresCleared(p, 7, 7, Sq("h3"), Sq("a2")); }));
}

}  // namespace
