// Mate pockets of a lone white queen and their packing.
#include <gtest/gtest.h>

#include <vector>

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

#include <cstring>

#include "engine/predicates/mate_tests.h"

namespace {

TEST(BlockedMen, PartitionByBlackPawnSupport)
{
    // White pawns a2, b3 and a bishop; black pawns a3 (above the blocked a2)
    // and b4 (above b3, but b2 below it is empty, so b4 is passed over); a3 is
    // protected by b4 only, which nothing protects; h5 has h4 empty below it.
    TRootPosition root("k7/8/8/7p/1p6/pP6/P7/K1B5 w - - 0 1", 1);
    uint8_t blocked[64], unsupported[64], nb = 0, nu = 0;
    PartitionSquaresByBlackPawnSupport(root.Board(), blocked, nb, unsupported, nu);
    const std::vector<int> b(blocked, blocked + nb), u(unsupported, unsupported + nu);
    EXPECT_EQ(b, (std::vector<int>{Sq("a1"), Sq("c1"), Sq("a2"), Sq("a3"), Sq("b3")}));
    EXPECT_EQ(u, (std::vector<int>{Sq("a3")}));
    EXPECT_FALSE(IsProtectedByBlackPieceChain(root.Board(), 0, 2));
    // A rook behind b4 protects it, and through it a3.
    TRootPosition chained("kr6/8/8/7p/1p6/pP6/P7/K1B5 w - - 0 1", 1);
    EXPECT_TRUE(IsProtectedByBlackPieceChain(chained.Board(), 0, 2));
}

// Without the pattern the section changes nothing: a lone minor piece lifted
// for the trial is put back.
TEST(SingleQueenSection, LeavesThePositionAsItWasWithoutThePattern)
{
    TRootPosition root("7k/8/8/8/8/8/2N5/K2Q4 b - - 0 1", 8);
    TChessboard& p = root.Board();
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), &p, sizeof before);
    TrySingleQueenSection(p);
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0);
}

}  // namespace
