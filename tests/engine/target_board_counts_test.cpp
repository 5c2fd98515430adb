// The distance of a position from a target board, by small examples.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/target_board_counts.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TSmallByteSet Empty()
{
    TSmallByteSet set;
    set.Clear();
    return set;
}

TEST(TargetBoardCounts, MissingPiecesAndDifferingSquares)
{
    TRootPosition position("7k/8/8/8/8/8/8/N3K3 w - - 0 1", 3);
    TRootPosition moreRooks("7k/8/8/8/8/8/8/N3K2R w - - 0 1", 3);
    TSmallByteSet out = Empty();
    EXPECT_EQ(CountWhiteMaterialShortOfTarget(position.Board(), moreRooks.Board(), Empty(), out), 1);
    EXPECT_EQ(out.m_nCount, 0) << "the set is not written when material is missing";

    TRootPosition moved("7k/8/8/8/8/8/2N5/4K3 w - - 0 1", 3);
    EXPECT_EQ(CountWhiteMaterialShortOfTarget(position.Board(), moved.Board(), Empty(), out), 0);
    ASSERT_EQ(out.m_nCount, 1);
    EXPECT_EQ(out.m_Members[0], Sq("a1")) << "only the position's own knight square is listed";

    out = Empty();
    EXPECT_EQ(CountWhiteMaterialShortOfTarget(position.Board(), position.Board(), Empty(), out), 0);
    EXPECT_EQ(out.m_nCount, 0) << "identical boards";
}

TEST(TargetBoardCounts, AllowedSquareExcusesOneBlackPawn)
{
    // Black pawns on c4 and c3 where the target has none; an allowed square
    // d6 in the target can come down to take on c4 or c3, but only once.
    TRootPosition position("7k/8/8/8/2p5/2p5/8/4K3 w - - 0 1", 3);
    TRootPosition target("7k/8/3p4/8/8/8/8/4K3 w - - 0 1", 3);
    TSmallByteSet allowed = Empty();
    allowed.Add(static_cast<uint8_t>(Sq("d6")));
    TSmallByteSet out = Empty();
    EXPECT_EQ(CountBlackMaterialShortOfTarget(position.Board(), target.Board(), allowed, out), 0);
    ASSERT_EQ(out.m_nCount, 1);
    EXPECT_EQ(out.m_Members[0], Sq("c4")) << "c3 (first in file order) was excused";
    EXPECT_TRUE(CanBlackPawnReachCaptureSquare(target.Board(), 2, 2, Sq("d6")));
    EXPECT_FALSE(CanBlackPawnReachCaptureSquare(target.Board(), 2, 6, Sq("d6"))) << "a pawn cannot go up";
}

}  // namespace
