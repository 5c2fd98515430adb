// Promotions that check (against plain square walks), en-passant lines to
// the white king, rooks closing the black king's lines and the pawn-pair
// pattern, by cases.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/predicates/line_patterns.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using board_text::PlacementAndSide;
using test_position::Sq;

namespace {

TEST(LinePatterns, PromotionChecksAgreeWithSquareWalks)
{
    std::mt19937 rng(9218);
    int promotions = 0;
    for (int tries = 0; tries < 60000 && promotions < 3000; ++tries) {
        TOwnedChessboard b;
        if (!test_position::PlaceRandomValidPosition(rng, *b, 3 + static_cast<int>(rng() % 7), 1))
            continue;
        TChessboard& p = *b;
        const int king = p.BlackKingSquare();
        if (plain_attacks::WhiteAttacks(p.m_Squares, king))
            continue;
        SCOPED_TRACE(PlacementAndSide(p));
        for (int from = 48; from < 56; ++from) {
            if (p.m_Squares[from] != WP)
                continue;
            for (int to = from + 7; to <= from + 9; ++to) {
                if (std::abs(SquareFile(to) - SquareFile(from)) > 1)
                    continue;
                const uint8_t there = p.m_Squares[to];
                const bool push = to == from + 8;
                if (push ? there != 0 : (!IsBlackPiece(there) || there == BK))
                    continue;
                for (const int kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT}) {
                    ++promotions;
                    uint8_t after[64];
                    std::memcpy(after, p.m_Squares, 64);
                    after[from] = 0;
                    after[to] = static_cast<uint8_t>(WHITE | kind);
                    const TMove move = MakeMove(from, to, kind);
                    const bool checks = predicate_guard::Guarded(
                        p, "DoesPromotionCheckBlackKing", [&] { return DoesPromotionCheckBlackKing(p, move); });
                    ASSERT_EQ(checks, plain_attacks::WhiteAttacks(after, king)) << from << "-" << to << " kind " << kind;
                }
            }
        }
    }
    EXPECT_GT(promotions, 1000);
}

TEST(LinePatterns, PromotionCases)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pd7", "Kf7");
    EXPECT_TRUE(DoesPromotionCheckBlackKing(*b, MakeMove(Sq("d7"), Sq("d8"), KIND_KNIGHT)));
    EXPECT_FALSE(DoesPromotionCheckBlackKing(*b, MakeMove(Sq("d7"), Sq("d8"), KIND_BISHOP)));
    test_position::PlacePieces(*b, "Kh1 Pd7", "Ka5");
    EXPECT_TRUE(DoesPromotionCheckBlackKing(*b, MakeMove(Sq("d7"), Sq("d8"), KIND_BISHOP)));
    test_position::PlacePieces(*b, "Kh1 Pd7", "Ka5 Pb6");
    EXPECT_FALSE(DoesPromotionCheckBlackKing(*b, MakeMove(Sq("d7"), Sq("d8"), KIND_QUEEN)));
    // The pawn leaves a rook's rank: a discovered check whatever it becomes.
    test_position::PlacePieces(*b, "Kh1 Ra7 Pd7", "Kh7 Rc8");
    EXPECT_TRUE(DoesPromotionCheckBlackKing(*b, MakeMove(Sq("d7"), Sq("c8"), KIND_KNIGHT)));
}

TEST(LinePatterns, EnPassantOpensTheWhiteKingsRank)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka5 Pb5", "Kh8 Pc5 Rh5");
    EXPECT_TRUE(DoesEnPassantExposeWhiteKing(*b, MakeMove(Sq("b5"), Sq("c6"))));
    test_position::PlacePieces(*b, "Ka5 Pb5 Ne5", "Kh8 Pc5 Rh5");
    EXPECT_FALSE(DoesEnPassantExposeWhiteKing(*b, MakeMove(Sq("b5"), Sq("c6"))));
    test_position::PlacePieces(*b, "Ka3 Pb5", "Kh8 Pc5 Bf8");
    EXPECT_TRUE(DoesEnPassantExposeWhiteKing(*b, MakeMove(Sq("b5"), Sq("c6")))) << "the diagonal through c5";
}

TEST(LinePatterns, WhiteRooksClosingTheKingsLines)
{
    struct Row {
        const char* white;
        const char* black;
        int plies;
        bool closes;
    };
    const Row rows[] = {
        {"Ka1 Re4", "Ke5", 1, true},               // next to the king on its rank, White to move
        {"Ka1 Re4", "Ke5", 2, false},              // Black simply takes it
        {"Ka1 Re4 Pd3", "Ke5", 2, true},           // guarded: the king cannot take
        {"Ka1 Re4 Pd3", "Ke5 Nc5", 2, false},      // but the knight can
        {"Ka1 Rd1", "Ke5", 2, true},               // the neighbouring file, clear to d6
        {"Ka1 Rd1 Nd5", "Ke5", 2, false},
        {"Ka1 Rg1", "Kh5 Pg4", 2, false},
        {"Ka1 Rg1", "Kh8", 2, true},               // at the edge the king's rank is enough
        {"Ka1 Ra4", "Ke5", 2, true},               // the neighbouring rank, clear to f4
        {"Ka1 Ra4 Bc4", "Ke5", 2, false},
        {"Ka1 Nb1", "Ke5", 2, false},
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        b->m_nMoves = b->m_nRootMoves = static_cast<uint16_t>(row.plies);
        b->m_nBlackKingChecker = -1;
        SCOPED_TRACE(PlacementAndSide(*b));
        const bool closes = predicate_guard::Guarded(*b, "TestWhiteRooksAgainstBlackAttack",
                                                     [&] { return TestWhiteRooksAgainstBlackAttack(*b); });
        EXPECT_EQ(closes, row.closes);
    }
}

TEST(LinePatterns, BlackPawnPairs)
{
    struct Row {
        const char* white;
        const char* black;
        bool matches;
    };
    const Row rows[] = {
        {"Ka1", "Kh8 Pc6 Pd6 Pd5 Pc5", true},        // all four base pairs
        {"Ka1", "Kh8 Pc6 Pd6 Pf5", false},           // three, and only one extra pair
        {"Ka1", "Kh8 Pc6 Pd6 Pf5 Pb5", true},        // three, and two extra pairs
        {"Ka1", "Kh8", false},
        {"Ka1", "Kc8 Pc6 Pd6 Pe5", true},
        {"Ka1 Rc1", "Kc8 Pc6 Pd6 Pe5", false},       // c6 pinned on the file
        {"Ka1 Ba8", "Ke4 Pc6 Pd6 Pe5", true},        // c6 pinned along its excepted diagonal
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(MatchesBlackPawnPairPattern(*b), row.matches) << row.white << " / " << row.black;
    }
}

}  // namespace
