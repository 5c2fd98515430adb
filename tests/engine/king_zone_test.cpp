// White's force round the black king and the exchange balance of
// threatened pieces, by their cases.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/king_zone.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(KingZone, PiecesEyeingTheBlackKingsNeighbourhood)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Nb2", "Ke5");
    EXPECT_FALSE(DoesPieceEyeBlackKingZone(*b, Sq("b2"))) << "three files and three ranks";
    test_position::PlacePieces(*b, "Ka1 Nb3", "Ke5");
    EXPECT_TRUE(DoesPieceEyeBlackKingZone(*b, Sq("b3"))) << "three files and two ranks";
    test_position::PlacePieces(*b, "Ka1 Re1", "Ke8 Pe3");
    EXPECT_FALSE(DoesPieceEyeBlackKingZone(*b, Sq("e1"))) << "a piece between the rook and the zone";
    test_position::PlacePieces(*b, "Ka1 Re1 Qd1 Bb2", "Ke8");
    EXPECT_EQ(CountWhiteHeavyPiecesEyeingBlackKingZone(*b), 2);
    EXPECT_EQ(CountWhiteMinorPiecesEyeingBlackKingZone(*b), 0);
}

TEST(KingZone, PromotionDistanceAndQueenEndings)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pe2", "Kh8");
    EXPECT_EQ(EstimateWhitePawnPromotionDistance(b->m_Squares), 5);
    test_position::PlacePieces(*b, "Ka1 Pe2", "Kh8 Pe5");
    EXPECT_EQ(EstimateWhitePawnPromotionDistance(b->m_Squares), 7);
    test_position::PlacePieces(*b, "Ka1 Pe2", "Kh8 Pe5 Pd6");
    EXPECT_EQ(EstimateWhitePawnPromotionDistance(b->m_Squares), 5);
    test_position::PlacePieces(*b, "Ka1", "Kh8");
    EXPECT_EQ(EstimateWhitePawnPromotionDistance(b->m_Squares), 0xFFFF);
    TRootPosition noPawn("7k/8/8/8/8/8/1q6/K2Q4 w - - 0 1", 1);
    EXPECT_TRUE(IsBlackKingConfinedInQueenEnding(noPawn.Board())) << "Black has no pawn";
}

TEST(ThreatBalance, RanksOfWonAndProtectedPieces)
{
    TOwnedChessboard b;
    const uint8_t zero[1] = {0};
    test_position::PlacePieces(*b, "Ka1 Rb1", "Kh8 Rb5");
    uint8_t squares[1] = {static_cast<uint8_t>(Sq("b5"))};
    EXPECT_EQ(CaptureThreatBalance(*b, 0, squares, zero, 0), 0);
    EXPECT_EQ(CaptureThreatBalance(*b, 1, squares, zero, 0), 3);
    test_position::PlacePieces(*b, "Ka1 Rb1", "Kh8 Rb5 Pc6");
    EXPECT_EQ(CaptureThreatBalance(*b, 1, squares, zero, 0), -3);
    test_position::PlacePieces(*b, "Ka1 Bd3", "Kh8 Nb5");
    EXPECT_EQ(CaptureThreatBalance(*b, 1, squares, zero, 0), 3) << "no rooks or queens: a knight counts 3";
    EXPECT_EQ(CaptureThreatBalance(*b, 1, squares, zero, 1), 2);
    b->m_LastMove = MakeMove(Sq("b5"), Sq("b5"));
    EXPECT_EQ(CaptureThreatBalance(*b, 1, squares, zero, 0), 0) << "the square the last move left";
}

}  // namespace
