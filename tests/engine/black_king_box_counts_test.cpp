// Counts round the black king: hand-built positions, and the white-unit count
// against a plain recount from the attack tests.
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "engine/predicates/black_king_box_counts.h"
#include "engine/predicates/forced_mate_decision.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

struct Row {
    const char* white;
    const char* black;
    int expected;
};

TEST(BlackKingBoxCounts, WhiteUnitsAttackingTheKingZone)
{
    const Row rows[] = {
        {"Ke6", "Ke8", 1},          // the king two squares away counts
        {"Ke5", "Ke8", 0},          // three squares away it does not
        {"Ka1 Pd6 Pf6", "Ke8", 0},  // pawns never count
        {"Ka1 Ra7", "Ke8", 1},      // a rook hitting d7, e7 and f7 counts once
        {"Ka1 Ra7 Bc5", "Ke8", 2},
        {"Ke1 Re2", "Ke8 Be6", 0},  // the bishop screens e7 from the rook
        {"Ka5 Bc5", "Ke8 Rh5", 0},  // the bishop would reach e7 but is pinned
        {"Ka1 Nf5 Qh4", "Ke8", 2},
        {"Kc1 Bd3", "Kh8 Rb2", 1},  // king far; bishop reaches h7
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        const int n = Guarded(*b, row.white, [&] { return CountWhiteUnitsAttackingKingZone(*b, 0); });
        EXPECT_EQ(n, row.expected) << row.white << " / " << row.black;
    }
}

TEST(BlackKingBoxCounts, BoxesAreClippedToTheBoard)
{
    TOwnedChessboard b;
    // Every square of the corner king's boxes holds a White knight.
    test_position::PlacePieces(*b, "Ka1 Ng8 Ng7 Nh7 Nf8 Nf7 Nf6 Ng6 Nh6", "Kh8");
    EXPECT_EQ(CountWhitePiecesNextToBlackKing(*b), 3);
    EXPECT_EQ(CountWhitePiecesNearBlackKing(*b), 8);
    test_position::PlacePieces(*b, "Kg6 Pg7", "Kh8");
    EXPECT_EQ(CountWhitePiecesNextToBlackKing(*b), 0) << "pawns are not counted";
    EXPECT_EQ(CountWhitePiecesNearBlackKing(*b), 1) << "the white king is";
}

TEST(BlackKingBoxCounts, BlackFiguresNearTheKing)
{
    TOwnedChessboard b;
    // The rook on d6 is attacked by the White rook on d1; the knight on f7 is not.
    test_position::PlacePieces(*b, "Ka1 Rd1", "Ke8 Rd6 Nf7 Pe7 Bb8 Qh5");
    EXPECT_EQ(Guarded(*b, "none", [&] { return CountBlackFiguresNearBlackKing(*b, -1); }), 2);
    EXPECT_EQ(CountBlackFiguresNearBlackKing(*b, Sq("d6")), 1) << "the attacked rook given";
    EXPECT_EQ(CountBlackFiguresNearBlackKing(*b, Sq("f7")), 2) << "the knight given is not attacked";
    b->m_Squares[Sq("g7")] = BP_FIXED;
    EXPECT_EQ(CountBlackFiguresNearBlackKing(*b, -1), 2) << "a fixed pawn is a pawn";
}

TEST(BlackKingBoxCounts, WhitePawnsInTheWideBox)
{
    const Row rows[] = {
        {"Ka1 Pe5 Pe6 Pe7 Pe4", "Ke8", 3},         // 5th to 7th rank only with the king on the 8th
        {"Ka1 Pa2 Ph2 Pd4", "Kd3", 2},             // a2 and d4; h2 is four files away
        {"Ka1 Pb7 Pc2 Pc6", "Kd5", 2},             // c2 is three below; b7, two above, is outside
        {"Ka1 Pf6", "Kc6", 1},
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(CountWhitePawnsInWideBoxAroundBlackKing(*b), row.expected) << row.white << " / " << row.black;
    }
}

TEST(BlackKingBoxCounts, DefendersOfTheKingZoneCountPerSquare)
{
    const Row rows[] = {
        {"Ka1", "Ke8 Qd7", 3},      // the queen next to her king guards d8, e7 and f7
        {"Ka1", "Ke8 Qe7", 4},      // d8, f8, d7 and f7
        {"Ka1", "Ke8 Pd7 Pf7", 0},  // pawns never count
        {"Ka1 Ra5", "Ke8 Ne5", 2},  // the knight guards d7 and f7
        {"Ka1 Re1", "Ke8 Ne5", 0},  // pinned, it guards nothing
        {"Ka1", "Ke8 Ne5 Rh7", 5},  // the rook adds d7, e7 and f7; the knight's two squares count again
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(Guarded(*b, row.black, [&] { return CountBlackDefendersOfKingZone(*b); }), row.expected)
            << row.white << " / " << row.black;
    }
}

}  // namespace
