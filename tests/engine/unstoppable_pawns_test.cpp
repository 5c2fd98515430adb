// The static promotion tests on the seventh (second) rank, by their cases.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(UnstoppablePawns, WhitePawnOnTheSeventhRank)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1 Pa7", "Kc6");
    EXPECT_FALSE(HasUnstoppableWhitePawn(*b)) << "the king two squares off on the sixth rank";
    test_position::PlacePieces(*b, "Kh1 Pa7", "Kc4 Pe5");
    EXPECT_TRUE(HasUnstoppableWhitePawn(*b)) << "only pawns beside the king";
    test_position::PlacePieces(*b, "Ka1 Pg7", "Ke4 Rg1");
    EXPECT_FALSE(IsSeventhRankWhitePawnUnstoppable(*b, Sq("g7"))) << "the rook attacks the pawn's square";
    // A black bishop pinned against its king still stops the pawn.
    test_position::PlacePieces(*b, "Ka1 Pb7 Qh1", "Ka4 Bd5");
    EXPECT_FALSE(IsSeventhRankWhitePawnUnstoppable(*b, Sq("b7")));
}

TEST(UnstoppablePawns, SafePromotionMoves)
{
    TOwnedChessboard b;
    // The push is blocked; the knight on b8 may be taken, nothing guards b8.
    test_position::PlacePieces(*b, "Kh1 Pc7", "Ka1 Nb8 Bc8");
    EXPECT_TRUE(HasSafeWhitePromotionMove(*b));
    test_position::PlacePieces(*b, "Kh1 Pa7", "Kd4 Ra1");
    EXPECT_FALSE(HasSafeWhitePromotionMove(*b)) << "the rook sees a8 once the pawn is lifted";
}

TEST(UnstoppablePawns, BlackPawnOnTheSecondRank)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh8", "Ka8 Pb2 Pg2");
    EXPECT_EQ(FindUnstoppableBlackPawnOnSecondRank(*b), Sq("b2"));
    // A white bishop pinned against its own king does not stop the pawn.
    test_position::PlacePieces(*b, "Ka1 Bc3", "Kh8 Be5 Pd2");
    EXPECT_TRUE(IsSecondRankBlackPawnUnstoppable(*b, Sq("d2")));
    test_position::PlacePieces(*b, "Ka1 Bc3", "Kh8 Pd2");
    EXPECT_FALSE(IsSecondRankBlackPawnUnstoppable(*b, Sq("d2")));
}

}  // namespace
