// The white king's step route: every found route steps over safe empty
// squares, makes progress and ends next to the target; stops and forbidden
// squares are obeyed.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/attacks.h"
#include "board/perft.h"
#include "engine/forced_mate/king_route.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/solve_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

struct TRoute {
    bool m_bFound = false;
    uint8_t m_Squares[64] = {};
    uint8_t m_Attacks[64];
    uint8_t m_Visits[64];
};

TRoute Search(TChessboard& p, int target, bool reuse = false, int forbidden = -1)
{
    TRoute r;
    std::memset(r.m_Attacks, 255, sizeof r.m_Attacks);
    std::memset(r.m_Visits, 255, sizeof r.m_Visits);
    if (forbidden >= 0)
        r.m_Attacks[forbidden] = 7;
    const int start = p.WhiteKingSquare();
    r.m_Squares[0] = static_cast<uint8_t>(start);
    r.m_bFound = Guarded(p, "route", [&] {
        return reuse ? SearchKingStepPathReusingMarks(p, 1, r.m_Squares, start, target, r.m_Attacks, r.m_Visits)
                     : SearchKingStepPath(p, 1, r.m_Squares, start, target, r.m_Attacks, r.m_Visits);
    });
    return r;
}

}  // namespace

TEST(KingRoute, RoutesAreSafeAndMakeProgress)
{
    std::mt19937 random(9090);
    std::uniform_int_distribution<int> square(0, 63);
    int found = 0;
    for (int i = 0; i < 400 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        const int target = square(random);
        if (KingDistance(target, p.WhiteKingSquare()) < 2)
            continue;
        const TRoute r = Search(p, target);
        if (!r.m_bFound)
            continue;
        ++found;
        int n = 1;
        while (KingDistance(r.m_Squares[n], target) >= 2) {
            ASSERT_LT(n, 62) << fen;
            ++n;
        }
        EXPECT_EQ(r.m_Squares[n + 1], target) << fen;
        const int king = p.WhiteKingSquare();
        p.m_Squares[king] = 0;
        for (int k = 1; k <= n; ++k) {
            const int s = r.m_Squares[k];
            EXPECT_EQ(KingDistance(s, r.m_Squares[k - 1]), 1) << fen << " step " << k;
            EXPECT_FALSE(IsWhitePiece(p.m_Squares[s])) << fen << " step " << k;
            EXPECT_FALSE(IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s))) << fen << " step " << k;
            for (int j = 0; j + 1 < k; ++j)
                EXPECT_GT(KingDistance(s, r.m_Squares[j]), 1) << fen << " step " << k << " comes back";
        }
        p.m_Squares[king] = WK;
    }
    EXPECT_GT(found, 50);
}

TEST(KingRoute, WorkedCases)
{
    TRootPosition root("7k/8/8/8/8/8/8/K7 w - - 0 1", 3);
    TChessboard& p = root.Board();
    // From a1 to c1: b1 or b2 is next to c1; the route has three entries.
    TRoute r = Search(p, 2);
    ASSERT_TRUE(r.m_bFound);
    EXPECT_EQ(KingDistance(r.m_Squares[1], 2), 1);
    EXPECT_EQ(r.m_Squares[2], 2);
    // Forbidding b1 and going to c1: b2 is used instead.
    r = Search(p, 2, false, 1);
    ASSERT_TRUE(r.m_bFound);
    EXPECT_NE(r.m_Squares[1], 1);
    // Next to the black king no square is safe: h8 cannot be reached; f5 can.
    EXPECT_FALSE(Search(p, 63, true).m_bFound);
    EXPECT_TRUE(Search(p, 37, true).m_bFound);
}

TEST(KingRoute, StopsAimedAtThisThread)
{
    auto problem = solve_support::MakeProblem("7k/8/8/8/8/8/8/K7 w - - 0 1", 3);
    TChessboard& p = *problem->m_pStartBoard;
    problem->m_nInterrupt = 3;
    problem->m_nInterruptSlot = 5;  // another worker
    EXPECT_TRUE(Search(p, 45).m_bFound);
    problem->m_nInterruptSlot = -1;  // every worker
    EXPECT_FALSE(Search(p, 45).m_bFound);
    problem->m_nInterrupt = 0;
}
