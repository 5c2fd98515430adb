// The path and ray tests on their worked cases and against a square-by-square
// walk on random boards.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/forced_mate/path_tests.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

TEST(PathTests, WorkedCases)
{
    TRootPosition root("4k3/6P1/8/8/2n5/8/1N6/R3K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    // a1-a4 open; a1-e1 ends on the king, nothing between; b2-c4 a jump.
    EXPECT_TRUE(IsMovePathClearWithVacatedSquare(p, 7, 7, 0, 0, 0, 3));
    EXPECT_TRUE(IsMovePathClearWithVacatedSquare(p, 7, 7, 0, 0, 1, 0)) << "adjacent on a line";
    EXPECT_TRUE(IsMovePathClearWithVacatedSquare(p, 7, 7, 1, 1, 2, 3)) << "a knight's jump between two men";
    // a1-c3 runs through b2; with b2 vacated it is open and b2 keeps its man.
    EXPECT_FALSE(IsMovePathClearWithVacatedSquare(p, 7, 7, 0, 0, 2, 2));
    EXPECT_TRUE(Guarded(p, "vacated", [&] { return IsMovePathClearWithVacatedSquare(p, 1, 1, 0, 0, 2, 2); }));
    EXPECT_EQ(p.m_Squares[9], WN);
    EXPECT_FALSE(IsMovePathClearWithVacatedSquare(p, 7, 7, 0, 0, 3, 1)) << "no line, no jump";
    // g7-g8 against e7: a knight's jump from g8.
    TMove moves[2];
    ASSERT_EQ(BuildPromotionsAttackingSquare(p, 6, 6, 6, 7, 4, 6, moves), 1);
    EXPECT_EQ(moves[0].PromotionKind(), KIND_KNIGHT);
    // g8 against the e8 king along the rank: queen and rook.
    ASSERT_EQ(BuildPromotionsAttackingSquare(p, 6, 6, 6, 7, 4, 7, moves), 2);
    EXPECT_EQ(moves[0].PromotionKind(), KIND_QUEEN);
    EXPECT_EQ(moves[1].PromotionKind(), KIND_ROOK);
    // g8 against c4 along the diagonal g8-c4: queen and bishop.
    ASSERT_EQ(BuildPromotionsAttackingSquare(p, 6, 6, 6, 7, 2, 3, moves), 2);
    EXPECT_EQ(moves[1].PromotionKind(), KIND_BISHOP);
    // From the h-file towards higher files there is no square.
    EXPECT_FALSE(IsDiagonalRayEmpty(p.m_Squares, 7, 3, 1, 1, 1));
    EXPECT_FALSE(IsDiagonalRayEmpty(p.m_Squares, 3, 3, 1, 1, 0));
    // From d4 up to the right: e5 and f6 are empty, g7 holds the pawn.
    EXPECT_TRUE(IsDiagonalRayEmpty(p.m_Squares, 3, 3, 1, 1, 2));
    EXPECT_FALSE(IsDiagonalRayEmpty(p.m_Squares, 3, 3, 1, 1, 3));
}

TEST(PathTests, AgreeWithAPlainWalk)
{
    std::mt19937 random(2323);
    std::uniform_int_distribution<int> square(0, 63);
    for (int i = 0; i < 300; ++i) {
        TRootPosition root(RandomSmallFen(random, true), 1);
        TChessboard& p = root.Board();
        for (int k = 0; k < 40; ++k) {
            const int a = square(random), b = square(random), v = square(random);
            const int df = SquareFile(b) - SquareFile(a), dr = SquareRank(b) - SquareRank(a);
            bool expected = std::abs(df * dr) == 2;
            if (!expected && a != b && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr))) {
                expected = true;
                const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
                for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
                    expected &= MakeSquare(f, r) == v || !p.m_Squares[MakeSquare(f, r)];
            }
            EXPECT_EQ(Guarded(p, "path",
                              [&] {
                                  return IsMovePathClearWithVacatedSquare(p, SquareFile(v), SquareRank(v), SquareFile(a),
                                                                          SquareRank(a), SquareFile(b), SquareRank(b));
                              }),
                      expected);
        }
    }
}
