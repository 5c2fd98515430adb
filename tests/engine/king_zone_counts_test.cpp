// Counts round the black king and the small board counts, by their cases.
#include <gtest/gtest.h>

#include "engine/predicates/king_zone_counts.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(KingZoneCounts, GuardsOfTheKingsNeighbourhood)
{
    TOwnedChessboard b;
    // A corner king has three neighbours: the rook guards g8, the bishop and
    // the knight g7; the pawn on g6 guards only f5 and h5.
    test_position::PlacePieces(*b, "Ka1", "Kh8 Rf8 Bf6 Ne6 Pg6");
    TSmallByteSet all;
    all.Clear();
    EXPECT_EQ(CollectBlackGuardsOfKingZone(*b, all), 3);
    EXPECT_FALSE(all.Contains(static_cast<uint8_t>(Sq("g6"))));
    TSmallByteSet pieces;
    pieces.Clear();
    EXPECT_EQ(CollectBlackPieceGuardsOfKingZone(*b, pieces), 3);
    // The pawn on d5 guards e4, a neighbour of the king.
    test_position::PlacePieces(*b, "Ka1", "Ke5 Pd5");
    all.Clear();
    EXPECT_EQ(CollectBlackGuardsOfKingZone(*b, all), 1);
    pieces.Clear();
    EXPECT_EQ(CollectBlackPieceGuardsOfKingZone(*b, pieces), 0);
    // A knight pinned against its own king guards nothing.
    test_position::PlacePieces(*b, "Kb1 Ba1", "Kh8 Nf6");
    all.Clear();
    EXPECT_EQ(CollectBlackGuardsOfKingZone(*b, all), 0);
    // The set is filled further, not cleared.
    test_position::PlacePieces(*b, "Ka1", "Kh8 Rf8");
    all.Clear();
    all.Add(static_cast<uint8_t>(Sq("a8")));
    EXPECT_EQ(CollectBlackGuardsOfKingZone(*b, all), 2);
}

TEST(KingZoneCounts, MenNearTheKing)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Qe4", "Ke6 Pe5");
    EXPECT_EQ(CountBlackPiecesNearBlackKing(*b), 0) << "the king alone in its box";
    test_position::PlacePieces(*b, "Ka1", "Ke6 Nc8 Rg4 Bh8 Pe5");
    EXPECT_EQ(CountBlackPiecesNearBlackKing(*b), 2) << "h8 is three files away, the pawn is not counted";
    test_position::PlacePieces(*b, "Ka1", "Kh8 Bf6 Ng6");
    EXPECT_EQ(CountBlackPiecesNearBlackKing(*b), 2);
}

TEST(KingZoneCounts, LineReachToTheKingsNeighbourhood)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        int reach;
    };
    const Row rows[] = {
        {"Ka1 Rd5", "Ke5", "d5", 2},         // on the king's rank next to it
        {"Ka1 Rb4", "Ke5", "b4", 1},         // three files away, a neighbouring rank, clear
        {"Ka1 Rb4 Nc4", "Ke5", "b4", 0},     // blocked on the rank
        {"Ka1 Rd1", "Ke5", "d1", 1},         // a neighbouring file, clear up to d4
        {"Ka1 Rd1 Nd3", "Ke5", "d1", 0},     // blocked on the file
        {"Ka1 Re1", "Ke5 Pe3", "e1", 0},
        {"Ka1 Ra5", "Ke5", "a5", 1},
        {"Ka1 Ra5", "Ke5 Pb5", "a5", 0},
        {"Ka1 Rb1", "Ke5", "b1", 0},         // neither line comes near
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(LineReachToBlackKingZone(*b, Sq(row.square)), row.reach) << row.white << " / " << row.black;
    }
}

TEST(KingZoneCounts, PawnsAndNeighbours)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pc2", "Kh8 Pa2 Pb3 Pd2 Ph4");
    EXPECT_EQ(CountBlackPawnsOnSecondRank(*b), 2);
    EXPECT_EQ(CountBlackPawnsInLowerRanks(*b, 2), 3);
    EXPECT_EQ(CountBlackPawnsInLowerRanks(*b, 3), 4);

    test_position::PlacePieces(*b, "Ka1 Pd5 Qd6", "Kh8 Pc5");
    EXPECT_EQ(CountOrthogonalNeighboursFreeOfOwnColour(*b, Sq("d5")), 3) << "own queen on d6, black pawn counts";
    EXPECT_EQ(CountOrthogonalNeighboursFreeOfOwnColour(*b, Sq("c5")), 4) << "the black pawn sees only free squares";
    test_position::PlacePieces(*b, "Ka1 Pd5 Pc4 Pe4 Pd3 Bc5 Be5 Bc3 Be3", "Kh8");
    EXPECT_EQ(CountOrthogonalNeighboursFreeOfOwnColour(*b, Sq("d4")), 4) << "an empty square: every neighbour counts";
    test_position::PlacePieces(*b, "Ka1 Rd4 Pd5 Pc4 Pe4 Pd3 Bc5 Be5 Bc3 Be3", "Kh8");
    EXPECT_EQ(CountOrthogonalNeighboursFreeOfOwnColour(*b, Sq("d4")), 0) << "surrounded by its own men";
    EXPECT_EQ(CountDiagonalNeighboursFreeOfOwnColour(*b, Sq("d4")), 0);
    test_position::PlacePieces(*b, "Kb1", "Kh8 Ba1");
    EXPECT_EQ(CountDiagonalNeighboursFreeOfOwnColour(*b, Sq("h1")), 1) << "an empty corner";
}

TEST(KingZoneCounts, HemmedBlackKnightAndDiagonalRays)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1", "Kh8 Na1 Pb3 Pc2");
    EXPECT_TRUE(IsBlackKnightBlocked(*b, 0, 0, false));
    test_position::PlacePieces(*b, "Kh1", "Kc2 Na1 Pb3");
    EXPECT_FALSE(IsBlackKnightBlocked(*b, 0, 0, false));
    EXPECT_TRUE(IsBlackKnightBlocked(*b, 0, 0, true));
    test_position::PlacePieces(*b, "Kh1 Nc2", "Kh8 Na1 Pb3");
    EXPECT_FALSE(IsBlackKnightBlocked(*b, 0, 0, true)) << "a white man on a target";

    test_position::PlacePieces(*b, "Kh1 Bf6 Qb2", "Kh8 Pc5");
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(*b, 3, 3, 1, 1), Sq("f6"));
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(*b, 3, 3, -1, -1), Sq("b2")) << "a queen counts";
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(*b, 3, 3, -1, 1), NoSquare);
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(*b, 7, 7, -1, -1), Sq("f6")) << "the start square is not looked at";
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(*b, 7, 7, 1, 1), NoSquare) << "the board's edge";
}

}  // namespace
