// Line and attack geometry round the kings, by their cases.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/king_geometry.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(KingGeometry, ByTheirCases)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1", "Ke4");
    EXPECT_EQ(FindDiagonalNeighbourNextToBlackKing(*b, Sq("c4")), Sq("d3"));
    test_position::PlacePieces(*b, "Kh1 Ra4", "Kh8 Pc4");
    EXPECT_TRUE(DoesWhiteRookOrQueenSeeSquare(*b, 4, 3));
    test_position::PlacePieces(*b, "Kh1 Ra4", "Kh8 Pc4 Pd4");
    EXPECT_FALSE(DoesWhiteRookOrQueenSeeSquare(*b, 4, 3));
    test_position::PlacePieces(*b, "Kh8 Pb1 Nc1", "Kc2 Ra1");
    EXPECT_TRUE(DoesBlackPieceAttackWhitePieceNearBlackKing(*b, Sq("a1"))) << "the ray passes the pawn";
    EXPECT_TRUE(DoesBlackPieceAttackWhiteFigure(*b, Sq("a1")));
    EXPECT_TRUE(IsInsideRectangle(3, 3, 5, 1, 1, 5));
    EXPECT_FALSE(IsInsideRectangle(5, 3, 5, 1, 1, 5));
    test_position::PlacePieces(*b, "Ka1 Ne4 Re1", "Ke8");
    EXPECT_TRUE(HasWhiteDiscoveredCheckPiece(*b));
    test_position::PlacePieces(*b, "Ka1 Be4 Re1", "Ke8");
    EXPECT_TRUE(HasWhiteDiscoveredCheckPiece(*b)) << "a bishop cannot move along the file";
    test_position::PlacePieces(*b, "Ka1 Re4 Re1", "Ke8");
    EXPECT_FALSE(HasWhiteDiscoveredCheckPiece(*b)) << "a rook keeps the file";
    test_position::PlacePieces(*b, "Ka1 Rh8", "Kd7");
    EXPECT_TRUE(IsSquareBesideBlackKingSeenByWhiteRookOrQueen(*b, 4, 7)) << "e8 next to d7, the rook on h8 behind";
    test_position::PlacePieces(*b, "Ka1", "Kh8 Nc3");
    EXPECT_TRUE(DoesBlackPieceEyeWhiteKingZone(*b, 2, 2));
}

TEST(KingGeometry, QueenSetDownLeavesTheKingAFlight)
{
    TRootPosition root("7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_FALSE(HasBlackKingFreeSquareWithQueenOn(p, test_position::Sq("g6")));
    EXPECT_TRUE(HasBlackKingFreeSquareWithQueenOn(p, test_position::Sq("d4")));
    EXPECT_EQ(p.m_Squares[test_position::Sq("d1")], WQ);
    EXPECT_EQ(p.m_Squares[test_position::Sq("g6")], 0);
}

}  // namespace
