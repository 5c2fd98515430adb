// The small tests of the sea-snake set-up analysis.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/sea_snake_tests.h"
#include "engine/runtime/search_data.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(SeaSnakeTests, TwoPawnsBelowTheKingAndTheQueenKnightEnding)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pc6 Pe6", "Kd8");
    EXPECT_TRUE(HasTwoWhitePawnsBelowBlackKing(*b));
    test_position::PlacePieces(*b, "Ka1 Pb6", "Ka8");
    EXPECT_FALSE(HasTwoWhitePawnsBelowBlackKing(*b)) << "a king on a8";
    test_position::PlacePieces(*b, "Ka1 Pc6 Pe6", "Kd8 Nb5");
    EXPECT_FALSE(HasTwoWhitePawnsBelowBlackKing(*b)) << "the knight covers c7";
    test_position::PlacePieces(*b, "Ka1 Qd1 Nc3", "Ke8 Pe7 Pd7");
    EXPECT_TRUE(IsQueenKnightEndingWithOpenBlackKing(*b));
    test_position::PlacePieces(*b, "Ka1 Qd1 Nc3", "Ke8 Pe7 Pd7 Pf7");
    EXPECT_FALSE(IsQueenKnightEndingWithOpenBlackKing(*b));
}

TEST(SeaSnakeTests, StalemateWithAPieceLifted)
{
    // Black's only mobile man is the pawn on a5: lifted, Black is stalemated
    // (the king on h8 has no square: g8, g7 and h7 are covered).
    TRootPosition root("7k/5Q2/8/p7/8/8/8/K7 b - - 0 1", 2);
    TChessboard& p = root.Board();
    EXPECT_FALSE(IsStalemateWithPieceLifted(p, Sq("b2")));   // an empty square: nothing lifted
    EXPECT_TRUE(IsStalemateWithPieceLifted(p, Sq("a5")));
    EXPECT_EQ(p.m_Squares[Sq("a5")], BP);
}

TEST(SeaSnakeTests, BishopWallPawns)
{
    TRootPosition root("k7/8/8/2p1p3/3b4/2p1p3/8/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    CollectBishopWallPawns(p);
    const TSmallByteSet& set = static_cast<TSearchData*>(p.m_pSearchData)->m_SeaSnake.m_Sets[SS_SET_BISHOP_WALL];
    EXPECT_EQ(set.m_nCount, 4);
    EXPECT_TRUE(set.Contains(static_cast<uint8_t>(Sq("c3"))));
}

}  // namespace
