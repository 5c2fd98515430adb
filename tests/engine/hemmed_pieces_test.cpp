// White pieces hemmed in by their own men and squares a black piece can
// hold, by cases.
#include <gtest/gtest.h>

#include "engine/predicates/hemmed_pieces.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(HemmedPieces, WhitePiecesBoxedInByTheirOwnMen)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        bool hemmed;
        bool hemmedByAny;
    };
    const Row rows[] = {
        {"Kh8 Ba1 Pb2", "Kd8", "a1", true, true},
        {"Kg2 Bh1", "Kd8", "h1", false, true},            // only the king stands in the way
        {"Kh8 Ra1 Nb1 Pa2", "Kd8", "a1", true, true},
        {"Kh8 Ra1 Pa2", "Kd8", "a1", false, false},
        {"Kh8 Na1 Nb3 Pc2", "Kd8", "a1", true, true},
        {"Kh8 Na1 Nb3", "Kd8", "a1", false, false},
        {"Kh8 Qd4 Pc4 Pe4 Pd3 Pd5 Pc3 Pe3 Pc5 Pe5", "Ka8", "d4", true, true},
        {"Kh8 Qd4 Pc4 Pe4 Pd3 Pd5 Pc3 Pe3 Pc5", "Ka8", "d4", false, false},
        {"Kh8 Pe4", "Kd8", "e4", true, true},             // pawns and kings count as hemmed
        {"Kh8 Pe4", "Kd8", "h8", true, true},
        // The free corner beside the black king would cost the bishop.
        {"Kh8 Na3 Nc3 Bc1 Bb2", "Kb1", "b2", true, true},
        {"Kh8 Pa3 Nb3 Nc3 Bc1 Bb2", "Kb1", "b2", false, false},  // the knight on b3 covers a1
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        const int s = Sq(row.square);
        EXPECT_EQ(predicate_guard::Guarded(*b, "IsWhitePieceHemmedIn", [&] { return IsWhitePieceHemmedIn(*b, s); }),
                  row.hemmed)
            << row.white << " / " << row.black;
        EXPECT_EQ(IsWhitePieceHemmedInByAny(*b, s), row.hemmedByAny) << row.white << " / " << row.black;
    }
}

TEST(HemmedPieces, BlackHoldsASquare)
{
    TOwnedChessboard b;
    TSmallByteSet guards;
    uint8_t single = 9;
    test_position::PlacePieces(*b, "Ka1", "Kh8 Rh5");
    guards.Clear();
    EXPECT_TRUE(CanBlackHoldSquare(*b, 4, 4, 7, 4, &single, guards)) << "no white guard";

    test_position::PlacePieces(*b, "Ka1 Pd4 Nf3", "Kh8 Rh5 Nc6");
    guards.Clear();
    EXPECT_FALSE(CanBlackHoldSquare(*b, 4, 4, 7, 7, &single, guards)) << "the pawn is the cheapest guard";
    EXPECT_TRUE(guards.Contains(static_cast<uint8_t>(Sq("d4"))));
    EXPECT_EQ(single, 0);

    test_position::PlacePieces(*b, "Ka1 Nf3", "Kh8");
    guards.Clear();
    EXPECT_FALSE(CanBlackHoldSquare(*b, 4, 4, 7, 7, &single, guards)) << "nothing of Black's covers e5";
    EXPECT_TRUE(guards.Contains(static_cast<uint8_t>(Sq("f3"))));
    EXPECT_EQ(single, 1);

    test_position::PlacePieces(*b, "Ka1 Nf3", "Kh8 Rh5");
    guards.Clear();
    EXPECT_FALSE(CanBlackHoldSquare(*b, 4, 4, 7, 4, &single, guards)) << "the one defender is the reference piece";
    EXPECT_TRUE(CanBlackHoldSquare(*b, 4, 4, 7, 7, &single, guards)) << "one defender elsewhere";
    test_position::PlacePieces(*b, "Ka1 Nf3", "Kh8 Rh5 Nc6");
    EXPECT_TRUE(CanBlackHoldSquare(*b, 4, 4, 7, 4, &single, guards)) << "two defenders";
}

TEST(HemmedPieces, BlackPieceFreeLine)
{
    TOwnedChessboard b;
    TSmallByteSet guards;
    test_position::PlacePieces(*b, "Ka1 Rh5", "Kh8 Ra5");
    guards.Clear();
    guards.Add(static_cast<uint8_t>(Sq("c3")));
    EXPECT_TRUE(HasBlackPieceFreeLine(*b, 0, 4, 7, 7, false, guards));
    EXPECT_EQ(guards.m_nCount, 1) << "restored on success";

    test_position::PlacePieces(*b, "Kh1", "Kh8 Ra5 Pa4 Pa6 Nb5");
    guards.Clear();
    EXPECT_FALSE(HasBlackPieceFreeLine(*b, 0, 4, 7, 7, false, guards)) << "walled in by its own men";

    // Every square of the a-file and the fifth rank is covered by pawns.
    test_position::PlacePieces(*b, "Kh1 Pb4 Pb6 Pc4 Pd4 Pe4 Pf4 Pg4 Ph4", "Kh8 Ra5 Pa4 Pa6");
    guards.Clear();
    EXPECT_FALSE(HasBlackPieceFreeLine(*b, 0, 4, 7, 7, false, guards));
    EXPECT_GT(guards.m_nCount, 0) << "the guards found stay in the list";
}

}  // namespace
