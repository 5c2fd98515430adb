// The tests of the one-colour reduction on set positions.
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/one_colour_play.h"

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

}  // namespace

TEST(OneColourPlay, KnightApproachSquares)
{
    struct TRow {
        const char* m_sKnight;
        const char* m_sKing;
        int m_nCount;
        const char* m_Squares[2];
    };
    const TRow rows[] = {
        {"g6", "h8", 1, {"g7", nullptr}},        // s = 3, the second square off the board
        {"e3", "e4", 2, {"d5", "f5"}},           // right below: diagonally above the king
        {"c4", "e4", 2, {"e3", "e5"}},           // two to the side
        {"a1", "e4", 0, {nullptr, nullptr}},     // too far
        {"b4", "e4", 2, {"d3", "d5"}},           // three to the side
        {"c2", "e4", 2, {"e3", "d4"}},           // two and two
        {"d1", "e4", 1, {"e3", nullptr}},        // one and three
        {"b2", "e4", 1, {"d3", nullptr}},        // s = 5
        {"g7", "h8", 0, {nullptr, nullptr}},     // diagonal neighbour in the corner: both squares off the board
        {"h7", "g8", 1, {"g8", nullptr}},        // the first square off the board, the second moves up
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.m_sKnight) + " " + row.m_sKing);
        int files[2], ranks[2];
        const int n = GetKnightApproachSquares(Sq(row.m_sKnight), Sq(row.m_sKing), files, ranks);
        ASSERT_EQ(n, row.m_nCount);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(MakeSquare(files[i], ranks[i]), Sq(row.m_Squares[i])) << i;
    }
}

TEST(OneColourPlay, PositionTests)
{
    {
        // Tracking off: false even without a knight.
        TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1);
        root.Board().m_bTrackWhitePieces = 0;
        EXPECT_FALSE(AreWhiteKnightApproachSquaresOpen(root.Board()));
        root.Board().m_bTrackWhitePieces = 1;
        EXPECT_TRUE(AreWhiteKnightApproachSquaresOpen(root.Board()));
        // No pawns at all: off colour for both colours.
        EXPECT_TRUE(AreBlackPawnsOffColour(root.Board(), 0));
        EXPECT_TRUE(AreBlackPawnsOffColour(root.Board(), 1));
        EXPECT_TRUE(AreWhiteKnightsCloseToBlackKing(root.Board()));
    }
    {
        // A white pawn on its sixth rank, not blocked: not off colour.
        TRootPosition root("4k3/8/2P5/8/8/8/8/4K3 w - - 0 1", 1);
        EXPECT_FALSE(AreBlackPawnsOffColour(root.Board(), SquareColour(Sq("c6"))));
        // Blocked by a black pawn (on the other colour) it may stand there.
        TRootPosition blocked("4k3/2p5/2P5/8/8/8/8/4K3 w - - 0 1", 1);
        EXPECT_TRUE(AreBlackPawnsOffColour(blocked.Board(), SquareColour(Sq("c6"))));
    }
    {
        // A black pawn on the colour is never off it.
        TRootPosition root("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", 1);
        EXPECT_FALSE(AreBlackPawnsOffColour(root.Board(), SquareColour(Sq("d5"))));
    }
    {
        // A bishop two squares from its king is separated without more.
        TRootPosition root("4k3/8/2b5/8/8/8/8/4K3 b - - 0 1", 1);
        EXPECT_TRUE(IsBlackBishopSeparated(root.Board(), Sq("c6")));
        // Next to it, far from the root, it counts only when White attacks
        // it on the other colour than the king's.
        TRootPosition near("4k3/4b3/8/8/8/8/8/3K4 b - - 0 1", 1);
        EXPECT_FALSE(IsBlackBishopSeparated(near.Board(), Sq("e7")));
        TRootPosition attacked("4k3/4b3/8/8/8/8/8/3KR3 b - - 0 1", 1);
        EXPECT_TRUE(IsBlackBishopSeparated(attacked.Board(), Sq("e7")));
        TRootPosition sameColour("4k3/3b4/8/8/8/8/8/3RK3 b - - 0 1", 1);
        EXPECT_FALSE(IsBlackBishopSeparated(sameColour.Board(), Sq("d7")));
    }
    {
        // Knights: three squares away on both axes fails; a knight whose
        // jump square only it attacks passes.
        TRootPosition far("4k3/8/8/8/1N6/8/8/4K3 w - - 0 1", 1);
        EXPECT_FALSE(AreWhiteKnightsCloseToBlackKing(far.Board()));
        TRootPosition close("4k3/8/4N3/8/8/8/8/4K3 w - - 0 1", 1);
        EXPECT_TRUE(AreWhiteKnightsCloseToBlackKing(close.Board()));
    }
}
