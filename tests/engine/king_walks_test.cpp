// The white king's walk to the black king, without a veto mode and without
// black pawns, against plain breadth-first walks over the bare board (the
// route as far as the plies left let the king-walk search look); then
// small cases.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>

#include "engine/white/king_walks.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// Black's men but the king attack the square, the white king off the board.
bool BlackMenAttack(const TChessboard& p, int square)
{
    uint8_t sq[64];
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = p.m_Squares[s];
        sq[s] = c == WK ? 0 : IsBlackPiece(c) && c != BK ? static_cast<uint8_t>(WHITE | PieceKind(c))
                                                          : static_cast<uint8_t>(c ? BLACK | KIND_PAWN : 0);
    }
    return plain_attacks::WhiteAttacks(sq, square);
}

bool HoldsOtherWhiteMan(const TChessboard& p, int s) { return IsWhitePiece(p.m_Squares[s]) && p.m_Squares[s] != WK; }

// Distances from the black king; squares Black attacks are reached but not
// passed through.
std::vector<int> PlainDistances(const TChessboard& p)
{
    std::vector<int> d(64, -1);
    std::deque<int> queue{p.BlackKingSquare()};
    d[p.BlackKingSquare()] = 0;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int n = 0; n < 64; ++n)
            if (KingDistance(s, n) == 1 && d[n] < 0 && !HoldsOtherWhiteMan(p, n)) {
                d[n] = d[s] + 1;
                if (!BlackMenAttack(p, n))
                    queue.push_back(n);
            }
    }
    return d;
}

// Steps of the shortest walk of the white king to the black king over
// squares without other white men that Black's men do not attack.
int PlainRouteSteps(const TChessboard& p)
{
    std::vector<int> d(64, -1);
    std::deque<int> queue{p.WhiteKingSquare()};
    d[p.WhiteKingSquare()] = 0;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        if (s == p.BlackKingSquare())
            return d[s];
        for (int n = 0; n < 64; ++n)
            if (KingDistance(s, n) == 1 && d[n] < 0 && !HoldsOtherWhiteMan(p, n) &&
                (n == p.BlackKingSquare() || !BlackMenAttack(p, n))) {
                d[n] = d[s] + 1;
                queue.push_back(n);
            }
    }
    return -1;
}

}  // namespace

TEST(KingWalks, DistancesAndRoutesAgreeWithPlainWalks)
{
    std::mt19937 random(31);
    int checked = 0, routes = 0;
    for (int k = 0; k < 3000; ++k) {
        TFenPosition position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 15);
        TChessboard& p = *position.m_Board;
        if (!test_position::PlaceRandomValidPosition(random, p, 2 + k % 6, 15) || p.m_nBlackPawns)
            continue;
        SCOPED_TRACE(k);
        ++checked;
        const int d = PlainDistances(p)[p.WhiteKingSquare()];
        EXPECT_EQ(Guarded(p, "distance", [&] { return GetWhiteKingWalkDistance(p); }), d >= 2 ? d - 2 : 255);
        // The king-walk search looks no further than the plies allow.
        int steps = PlainRouteSteps(p);
        if (steps > p.m_nMoves / 2 + 1)
            steps = -1;
        const TWhiteKingRoute route = Guarded(p, "route", [&] { return FindWhiteKingRouteToBlackKing(p); });
        if (steps < 1) {
            EXPECT_EQ(route.m_nLength, -1);
            continue;
        }
        ++routes;
        EXPECT_EQ(route.m_nLength, steps - 1);
        ASSERT_GE(route.m_nFirstStep, 0);
        EXPECT_EQ(KingDistance(route.m_nFirstStep, p.WhiteKingSquare()), 1);
        EXPECT_EQ(GetWhiteKingRouteLength(p), steps - 1 > 0 ? steps - 1 : 255);
    }
    EXPECT_GT(checked, 500);
    EXPECT_GT(routes, 200);
}

TEST(KingWalks, SmallCases)
{
    // Kings two apart: one step of walk, distance 2 - 2 = 0; the route has
    // one step after the first.
    TFenPosition apart("8/8/8/3k4/8/3K4/8/8 w - - 0 1", 15);
    EXPECT_EQ(GetWhiteKingWalkDistance(*apart.m_Board), 0);
    EXPECT_EQ(FindWhiteKingRouteToBlackKing(*apart.m_Board).m_nLength, 1);
    // Corner to corner: seven steps, distance 7 - 2, route length 6.
    TFenPosition far("k7/8/8/8/8/8/8/7K w - - 0 1", 15);
    EXPECT_EQ(GetWhiteKingWalkDistance(*far.m_Board), 5);
    EXPECT_EQ(GetWhiteKingRouteLength(*far.m_Board), 6);
    // Two black rooks guarding each other cut the walk along the d-file (a
    // lone rook would be taken on the way).
    TFenPosition cut("k7/8/8/8/8/7K/3r4/3r4 w - - 0 1", 15);
    EXPECT_EQ(GetWhiteKingWalkDistance(*cut.m_Board), 255);
    EXPECT_EQ(FindWhiteKingRouteToBlackKing(*cut.m_Board).m_nFirstStep, -1);
}
