// The small tests of the black defence filters by their cases, and the
// white king's undefended neighbours against plain attack walks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/perft.h"
#include "board/validation.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TMove Move(const char* from, const char* to, int key = 0)
{
    return TMove{static_cast<uint8_t>(Sq(from)), static_cast<uint8_t>(Sq(to)), 0, static_cast<int8_t>(key)};
}

TEST(DefenceFilterTests, LinesListsAndScores)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Bf4", "Kh8");
    EXPECT_TRUE(SeesUndefendedWhiteMinorOnLines(*b, Sq("c4")));
    EXPECT_FALSE(SeesUndefendedWhiteMinorOnLines(*b, Sq("e5"))) << "a diagonal is not scanned";
    test_position::PlacePieces(*b, "Ka1 Nc6 Pb5", "Kh8");
    EXPECT_FALSE(SeesUndefendedWhiteMinorOnLines(*b, Sq("c2"))) << "the knight is defended";
    test_position::PlacePieces(*b, "Ka1 Nc6", "Kh8 Pc4");
    EXPECT_FALSE(SeesUndefendedWhiteMinorOnLines(*b, Sq("c2"))) << "the pawn stands first";

    test_position::PlacePieces(*b, "Ka1", "Kh8 Pc7 Rd4");
    const TMove pawn[1] = {Move("c7", "c6")};
    EXPECT_FALSE(AreAllMovesOfOneNonPawnPiece(b->m_Squares, pawn, 1));
    const TMove rook[3] = {Move("d4", "d5"), Move("d4", "d6"), Move("c7", "c6", MOVE_DROPPED)};
    EXPECT_TRUE(AreAllMovesOfOneNonPawnPiece(b->m_Squares, rook, 3)) << "the dropped move ends the look";
    const TMove two[2] = {Move("d4", "d5"), Move("c7", "c6")};
    EXPECT_FALSE(AreAllMovesOfOneNonPawnPiece(b->m_Squares, two, 2));

    test_position::PlacePieces(*b, "Ka1", "Ke5");
    EXPECT_EQ(BlackKingSquareDistanceScore(*b, 4, 4), 255);
    EXPECT_EQ(BlackKingSquareDistanceScore(*b, 4, 5), 12);
    EXPECT_EQ(BlackKingSquareDistanceScore(*b, 4, 2), 0);
    EXPECT_EQ(BlackKingSquareDistanceScore(*b, 2, 4), 2 + 3);
    test_position::PlacePieces(*b, "Ka1", "Ke8");
    EXPECT_EQ(BlackKingSquareDistanceScore(*b, 3, 7), 0);
    EXPECT_EQ(BlackKingSquareDistanceScore(*b, 1, 7), 3 + 3);
}

TEST(DefenceFilterTests, MovesNextToTheWhiteKingComeFirst)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kd4", "Kh8 Rc1");
    TMove moves[3] = {Move("c1", "c8", 0), Move("c1", "c4", 0), Move("h8", "g8", -2)};
    PreferBlackMovesNextToWhiteKing(*b, moves, 3);
    EXPECT_EQ(moves[0].m_nTo, Sq("c4"));
    EXPECT_EQ(moves[0].m_nScore, -4);
    EXPECT_EQ(moves[1].m_nTo, Sq("g8"));

    test_position::PlacePieces(*b, "Ka4", "Kh8 Rb1");
    TMove edge[2] = {Move("b1", "b8", 0), Move("b1", "b4", 0)};
    PreferBlackMovesNextToWhiteKing(*b, edge, 2);
    EXPECT_EQ(edge[0].m_nTo, Sq("b4"));
    EXPECT_EQ(edge[0].m_nScore, -18);

    TMove untouched[2] = {Move("b1", "b8", 3), Move("b1", "b7", 1)};
    PreferBlackMovesNextToWhiteKing(*b, untouched, 2);
    EXPECT_EQ(untouched[0].m_nTo, Sq("b8")) << "nothing lowered: the order stays";
}

TEST(DefenceFilterTests, KnightsAndCapturedPieces)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1", "Kh8 Na4");
    EXPECT_TRUE(HasSafeBlackKnightNearSquare(*b, Sq("c3"))) << "the knight covers b2 on the way";
    EXPECT_FALSE(HasSafeBlackKnightNearSquare(*b, Sq("b3"))) << "an odd number of steps";
    test_position::PlacePieces(*b, "Ka1", "Kh8 Nc5");
    EXPECT_FALSE(HasSafeBlackKnightNearSquare(*b, Sq("c3"))) << "b3 and d3 are off the way";
    test_position::PlacePieces(*b, "Ka1 Pb3", "Kh8 Na4");
    EXPECT_FALSE(HasSafeBlackKnightNearSquare(*b, Sq("c3"))) << "the knight stands attacked";

    TRootPosition root("7k/8/8/8/8/8/1r6/KB6 b - - 0 1", 2);
    TChessboard* after = CopyToNextPly(root.Board());
    TMove take = Move("b2", "b1");
    ASSERT_NE(MakeBlackMove(*after, &take, 0), MOVE_REFUSED);
    EXPECT_TRUE(DidBlackCaptureDecisiveWhitePiece(*after)) << "White's last figure";
    TRootPosition kept("7k/8/8/8/8/8/1r6/KBN5 b - - 0 1", 2);
    after = CopyToNextPly(kept.Board());
    take = Move("b2", "b1");
    ASSERT_NE(MakeBlackMove(*after, &take, 0), MOVE_REFUSED);
    EXPECT_FALSE(DidBlackCaptureDecisiveWhitePiece(*after)) << "a minor piece left: only a rook or queen counts";
}

// A neighbour of the white king that no White man but the king attacks, by
// plain walks with the king replaced by a blocker that attacks nothing.
TEST(DefenceFilterTests, UndefendedNeighboursOfTheWhiteKingEqualThePlainWalks)
{
    std::mt19937 rng(8157);
    int undefended = 0, positions = 0;
    for (int i = 0; i < 20000; ++i) {
        TOwnedChessboard b;
        if (!test_position::PlaceRandomValidPosition(rng, *b, 2 + static_cast<int>(rng() % 8), 3))
            continue;
        uint8_t sq[64];
        std::memcpy(sq, b->m_Squares, 64);
        const int king = b->WhiteKingSquare();
        sq[king] = BP;
        bool want = false;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
                if ((df || dr) && IsOnBoard(f, r) && !IsWhitePiece(sq[MakeSquare(f, r)]) &&
                    !plain_attacks::WhiteAttacks(sq, MakeSquare(f, r)))
                    want = true;
            }
        ++positions;
        undefended += want;
        ASSERT_EQ(predicate_guard::Guarded(*b, "HasUndefendedSquareNextToWhiteKing",
                                           [&] { return HasUndefendedSquareNextToWhiteKing(*b); }),
                  want)
            << i;
    }
    EXPECT_GT(undefended, 0);
    EXPECT_LT(undefended, positions);
}

}  // namespace
