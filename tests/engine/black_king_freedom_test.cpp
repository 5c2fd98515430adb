// The black king's freedom measures on positions built by hand.
#include <gtest/gtest.h>

#include "engine/predicates/black_king_freedom.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(BlackKingFreedom, GuardDefendedOnlyByTheKingIsLiftedForTheRecount)
{
    TOwnedChessboard b;
    // The knight on d5 is attacked by the rook and the bishop and defended
    // by its king alone: the king is ignored as a defender (not moved off
    // the board), so the knight goes, and with it d6 and e6 fall to the
    // rook and the bishop. Six flights become four.
    test_position::PlacePieces(*b, "Ka1 Rd1 Bb3", "Ke5 Nd5");
    b->m_nMoves = 3;
    EXPECT_EQ(Guarded(*b, "limit 8", [&] { return EvaluateBlackKingFreedom(*b, 8, 0); }), 6) << "within the limit";
    EXPECT_EQ(Guarded(*b, "limit 0", [&] { return EvaluateBlackKingFreedom(*b, 0, 0); }), 4);
    // A second black defender keeps the knight.
    test_position::PlacePieces(*b, "Ka1 Rd1 Bb3", "Ke5 Nd5 Pc6");
    EXPECT_EQ(EvaluateBlackKingFreedom(*b, 0, 0), 6);
    // Attacked once only: kept as well.
    test_position::PlacePieces(*b, "Ka1 Rd1", "Ke5 Nd5");
    EXPECT_EQ(EvaluateBlackKingFreedom(*b, 0, 0), 6);
}

TEST(BlackKingFreedom, FourFlightsOnTheEdgeFileAreANet)
{
    TOwnedChessboard b;
    // a6, a7, a8 and c8 are free: three on the a-file beside the king, none
    // of the four an inner square. With a rook on the board that is a net.
    test_position::PlacePieces(*b, "Kh1 Rh2 Bd8 Nd7 Pd5", "Kb7");
    b->m_nMoves = 3;
    EXPECT_EQ(Guarded(*b, "net", [&] { return EvaluateBlackKingFreedom(*b, 3, 0); }), 3);
    EXPECT_EQ(EvaluateBlackKingFreedom(*b, 2, 0), 4) << "the nets are asked with the limit 3 only";
    test_position::PlacePieces(*b, "Kh1 Bd8 Nd7 Pd5", "Kb7");
    EXPECT_EQ(EvaluateBlackKingFreedom(*b, 3, 0), 4) << "no heavy piece, no net";
}

TEST(BlackKingFreedom, EdgeSquaresCountHalf)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1", "Kh5");
    b->m_nMoves = 3;
    EXPECT_EQ(EvaluateBlackKingFreedom(*b, 8, 0), 5);
    EXPECT_EQ(Guarded(*b, "halved", [&] { return EvaluateBlackKingFreedomEdgeHalved(*b, 8, 0); }), 4)
        << "h4 and h6 count half";
}

TEST(BlackKingFreedom, SecondRingFlights)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1", "Kh8");
    EXPECT_EQ(Guarded(*b, "corner", [&] { return CountSecondRingFlightsOfBlackKing(*b, 0); }), 5);
    test_position::PlacePieces(*b, "Ka1 Rg1", "Kh8");
    EXPECT_EQ(CountSecondRingFlightsOfBlackKing(*b, 0), 1) << "only h6, through h7";
}

TEST(BlackKingFreedom, WhiteGuardsOfTheZoneAndCutOffLines)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Ra7 Bc5", "Ke8");
    EXPECT_EQ(CountWhitePiecesGuardingBlackKingZone(*b), 2);
    test_position::PlacePieces(*b, "Ka5 Bc5", "Ke8 Rh5");
    EXPECT_EQ(CountWhitePiecesGuardingBlackKingZone(*b), 0) << "the bishop is pinned";
    test_position::PlacePieces(*b, "Ka1 Rc1", "Ke5");
    EXPECT_TRUE(IsBlackKingCutOffAtDistanceTwo(*b));
    test_position::PlacePieces(*b, "Ka1 Rc1 Pc3", "Ke5");
    EXPECT_FALSE(IsBlackKingCutOffAtDistanceTwo(*b));
    test_position::PlacePieces(*b, "Ka1 Qh3", "Ke5");
    EXPECT_TRUE(IsBlackKingCutOffAtDistanceTwo(*b)) << "two ranks below, seeing e3";
}

TEST(BlackKingFreedom, QueenTakesALine)
{
    TOwnedChessboard b;
    // The queen on a2 moves along her rank to d2 and sees up the d-file to d6.
    test_position::PlacePieces(*b, "Kh1 Qa2", "Ke6");
    EXPECT_TRUE(CanWhiteQueenTakeFileSafely(*b, 3, 5, Sq("a2")));
    // A black rook covers d2 and the diagonal squares are blocked off.
    test_position::PlacePieces(*b, "Kh1 Qa2 Pb3 Pb1", "Ke6 Rd8");
    EXPECT_FALSE(CanWhiteQueenTakeFileSafely(*b, 3, 5, Sq("a2")));
}

}  // namespace
