// Black men near the king, walled-in black pieces, the lone queen's safe
// cover and the trapped black queen, on positions built by hand.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/black_men_tests.h"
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

TEST(BlackMenTests, MenNextToTheKing)
{
    const Row rows[] = {
        {"Ka1", "Kh8 Pg7 Nh7 Bf8", 1},  // the bishop on f8 is two files away
        {"Ka1", "Kh8 Pg7 Ph7", 0},      // pawns only: no figure at all
        {"Ka1", "Ke5 Qd4 Rf6 Nd6 Pe4", 3},
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(CountBlackNonPawnPiecesNextToBlackKing(*b), row.expected) << row.black;
    }
    test_position::PlacePieces(*b, "Ka1", "Kh8 Pg6");
    EXPECT_FALSE(HasBlackPawnNextToBlackKing(*b));
    test_position::PlacePieces(*b, "Ka1", "Kh8 Pg7");
    EXPECT_TRUE(HasBlackPawnNextToBlackKing(*b));
}

TEST(BlackMenTests, SelfBlockedPieces)
{
    struct Case {
        const char* black;
        bool expected;
    };
    const Case cases[] = {
        {"Kc7 Na8 Pb6", false},           // the king on c7 is no wall
        {"Kh1 Na8 Pb6 Pc7", true},        // both jumps held by pawns
        {"Kh1 Ra8 Bb8 Pa7 Pc7", true},    // rook and bishop wall each other in
        {"Kh1 Ra8 Bb8 Pa7", false},       // c7 is free for the bishop
        {"Kh1 Pa7 Pb7", true},            // no pieces at all
        {"Kh1 Qa8 Pa7 Pb7 Nb8", false},   // the knight on b8 can jump
    };
    TOwnedChessboard b;
    for (const Case& c : cases) {
        test_position::PlacePieces(*b, "Ke1", c.black);
        EXPECT_EQ(AreBlackPiecesSelfBlocked(*b), c.expected) << c.black;
    }
}

TEST(BlackMenTests, ImmobileAfterWhiteTookAFigure)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ke1 Re5", "Kh8 Ph7");
    TChessboard parent = *b;
    parent.m_Squares[Sq("e5")] = BN;
    parent.m_Squares[Sq("e2")] = WR;
    b->m_pParent = &parent;
    b->m_LastMove = MakeMove(Sq("e2"), Sq("e5"));
    EXPECT_TRUE(AreBlackPiecesImmobileAfterMove(*b)) << "Black's last figure was taken";
    parent.m_Squares[Sq("e5")] = 0;
    EXPECT_FALSE(AreBlackPiecesImmobileAfterMove(*b)) << "a quiet move";
    b->m_pParent = nullptr;
}

TEST(BlackMenTests, LoneQueenCoversASquare)
{
    struct Case {
        const char* fen;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K2Q4 w - - 0 1", "d8", true},    // Qd8+ onto the square itself
        {"r6k/8/8/8/8/8/8/K2Q4 w - - 0 1", "d8", false},  // the rook guards d8
        {"7k/8/8/8/8/8/8/K2QQ3 w - - 0 1", "d8", false},  // two queens: not asked
    };
    for (const Case& c : cases) {
        TRootPosition root(c.fen, 2);
        const int s = Sq(c.square);
        EXPECT_EQ(Guarded(root.Board(), c.fen,
                          [&] { return CanWhiteQueenCoverSquareSafely(root.Board(), SquareFile(s), SquareRank(s)); }),
                  c.expected)
            << c.fen;
    }
}

TEST(BlackMenTests, TrappedBlackQueen)
{
    struct Case {
        const char* white;
        const char* black;
        const char* queen;
        bool expected;
    };
    const Case cases[] = {
        {"Ka1", "Kh1 Qa8 Pa7 Pb7 Rb8", "a8", true},      // surrounded by her own men
        {"Kg7 Rh8", "Kh1 Qa8 Pa7 Pb7", "a8", true},      // the 8th rank is White's
        {"Kg7 Rh8", "Kh1 Qa8 Pa7 Pb7 Nc6", "a8", false}, // the knight defends b8
        {"Ka1", "Kh1 Qd4", "d4", false},
    };
    TOwnedChessboard b;
    for (const Case& c : cases) {
        test_position::PlacePieces(*b, c.white, c.black);
        EXPECT_EQ(Guarded(*b, c.black, [&] { return IsBlackQueenTrapped(*b, Sq(c.queen)); }),
                  c.expected)
            << c.white << " / " << c.black;
    }
}

}  // namespace
