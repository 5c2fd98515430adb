// Mate pockets of a lone white queen and their packing.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/queen_pockets.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(QueenPockets, APocketOnTheEdgeAndItsPacking)
{
    // e8 with d8 and d7 open and e7, f7 shut: the queen mates from c8.
    TRootPosition root("4k3/4pp2/8/8/8/8/8/K6Q w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(IsQueenMatePocket(p, 4, 7));
    const uint32_t packed = PackSquaresOfPredicate(p);
    ASSERT_NE(packed, 0xFFu);
    // The packed squares are pockets, the most central first, 255 above.
    int previous = -1;
    for (int i = 3; i >= 0; --i) {
        const uint8_t s = static_cast<uint8_t>(packed >> (8 * i));
        if (s == 0xFF || (s == 0 && previous < 0))
            continue;
        EXPECT_TRUE(IsQueenMatePocket(p, SquareFile(s), SquareRank(s))) << int(s);
        if (previous >= 0) {
            EXPECT_LE(CompareSquaresByCentrality(static_cast<uint8_t>(previous), s), 0);
        }
        previous = s;
    }
    EXPECT_TRUE(IsPackedSquareFarFromWhiteKing(p, packed));
}

TEST(QueenPockets, NoneOnAnOpenBoardAndTheCentralityOrder)
{
    TRootPosition root("k7/8/8/8/8/8/8/K6Q w - - 0 1", 1);
    EXPECT_EQ(PackSquaresOfPredicate(root.Board()), 0xFFu);
    EXPECT_GT(CompareSquaresByCentrality(Sq("a1"), Sq("b1")), 0);   // corners last
    EXPECT_LT(CompareSquaresByCentrality(Sq("d4"), Sq("b2")), 0);   // the centre first
    EXPECT_FALSE(IsPackedSquareFarFromWhiteKing(root.Board(), 0xFF));
    // One packed square: the byte above it is 255 and ends the reading.
    EXPECT_FALSE(IsPackedSquareFarFromWhiteKing(root.Board(), 0xFF00u | Sq("b2")));
    EXPECT_TRUE(IsPackedSquareFarFromWhiteKing(root.Board(), 0xFF00u | Sq("e5")));
}

}  // namespace
