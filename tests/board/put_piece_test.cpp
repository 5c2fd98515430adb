// Putting a piece back: the square byte, the counts, the kings, the black
// king's edge distance and, while tracking is on, the tracked squares.
#include <gtest/gtest.h>

#include <cstring>

#include "board/material_predicates.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(PutPiece, EmptyCodeChangesOnlyTheSquare)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Rd4", "Kh8");
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), b.get(), sizeof before);
    PutPiece(*b, Sq("d4"), 0);
    EXPECT_EQ(b->m_Squares[Sq("d4")], 0);
    EXPECT_EQ(b->m_nWhiteRooks, before.m_nWhiteRooks) << "no count goes down";
    b->m_Squares[Sq("d4")] = WR;
    EXPECT_EQ(std::memcmp(&before, b.get(), sizeof before), 0);
}

TEST(PutPiece, TrackedSlotsOnlyWhileTracking)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Ra2 Rb2 Qc2", "Kh8");
    UpdateTrackedWhiteSquares(*b);
    ASSERT_TRUE(b->m_bTrackWhitePieces);
    PutPiece(*b, Sq("d2"), WR);
    EXPECT_EQ(b->m_nWhiteRooks, 3);
    EXPECT_EQ(b->m_WhiteRookSquares[0], Sq("a2"));
    EXPECT_EQ(b->m_WhiteRookSquares[1], Sq("b2")) << "a third rook is never tracked";
    PutPiece(*b, Sq("e2"), WQ);
    EXPECT_EQ(b->m_nWhiteQueens, 2);
    EXPECT_EQ(b->m_nWhiteQueenSquare, Sq("c2")) << "a second queen leaves the tracked queen";

    test_position::PlacePieces(*b, "Ka1", "Kh8");
    b->m_bTrackWhitePieces = 1;
    PutPiece(*b, Sq("f3"), WN);
    EXPECT_EQ(b->m_WhiteKnightSquares[0], Sq("f3"));
    b->m_bTrackWhitePieces = 0;
    b->m_WhiteKnightSquares[1] = NoSquare;
    PutPiece(*b, Sq("g3"), WN);
    EXPECT_EQ(b->m_nWhiteKnights, 2);
    EXPECT_EQ(b->m_WhiteKnightSquares[1], NoSquare) << "tracking off leaves the slots alone";
}

TEST(PutPiece, KingsAndTheEdgeDistance)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1", "Kh8");
    b->m_wStateFlags = static_cast<uint16_t>(STATE_WHITE_PROMOTED_QUEEN | STATE_FRESH);
    const struct {
        const char* square;
        int distance;
    } cases[] = {{"e4", 3}, {"a4", 0}, {"h5", 0}, {"b7", 1}};
    for (const auto& c : cases) {
        b->m_Squares[b->BlackKingSquare()] = 0;
        PutPiece(*b, Sq(c.square), BK);
        EXPECT_EQ(b->BlackKingSquare(), Sq(c.square));
        EXPECT_EQ(b->BlackEdgeDistance(), c.distance) << c.square;
        EXPECT_EQ(b->m_wStateFlags & ~STATE_EDGE_DISTANCE_MASK, STATE_WHITE_PROMOTED_QUEEN | STATE_FRESH)
            << "the other bits stay";
    }
    PutPiece(*b, Sq("c3"), WK);
    EXPECT_EQ(b->WhiteKingSquare(), Sq("c3"));
    PutPiece(*b, Sq("c7"), BP_FIXED);
    EXPECT_EQ(b->m_nBlackPawns, 0) << "a marked code is no piece code here";
}

}  // namespace
