// Pawn captures, squares covered by black pawns or bishops and first steps
// of black figures: by their cases and against the move generators.
#include <gtest/gtest.h>

#include <random>

#include "board/movegen.h"
#include "board/perft.h"
#include "engine/predicates/square_cover_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TEST(SquareCoverTests, ByTheirCases)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pc3 Pe3", "Kh8");
    TSmallByteSet skip;
    skip.Clear();
    EXPECT_EQ(FindUnlistedWhitePawnAttacker(*b, 3, 3, skip), Sq("c3"));
    skip.Add(static_cast<uint8_t>(Sq("c3")));
    EXPECT_EQ(FindUnlistedWhitePawnAttacker(*b, 3, 3, skip), Sq("e3")) << "the lower file is listed";

    test_position::PlacePieces(*b, "Ka1", "Kh8 Pc6 Be3");
    EXPECT_TRUE(IsSquareCoveredByBlackPawnOrBishop(*b, 3, 4)) << "d5 under the c6 pawn";
    EXPECT_FALSE(IsSquareCoveredByBlackPawnOrBishop(*b, 3, 1)) << "a bishop diagonally above does not count";
    EXPECT_TRUE(IsSquareCoveredByBlackPawnOrBishop(*b, 3, 3)) << "d4 above the bishop";
    test_position::PlacePieces(*b, "Ka1 Pe4", "Kh8 Pc6");
    EXPECT_FALSE(IsSquareCoveredByBlackPawnOrBishop(*b, 3, 4)) << "the e4 pawn takes back";
    test_position::PlacePieces(*b, "Ka1 Ra6", "Kh6 Pc6");
    EXPECT_FALSE(IsSquareCoveredByBlackPawnOrBishop(*b, 3, 4)) << "the pawn is pinned on its rank";
    test_position::PlacePieces(*b, "Ka1", "Kh8 Bc1 Pb2 Pd2");
    EXPECT_FALSE(HasBlackFigureFirstStep(*b, Sq("c1")));

    // En passant on the square of the pawn that made the double step.
    TRootPosition root("7k/3p4/8/4P3/8/8/8/K7 b - - 0 1", 1);
    TChessboard* after = CopyToNextPly(root.Board());
    TMove step{static_cast<uint8_t>(Sq("d7")), static_cast<uint8_t>(Sq("d5")), 0, 0};
    ASSERT_NE(MakeBlackMove(*after, &step, 0), MOVE_REFUSED);
    EXPECT_TRUE(CanWhitePawnTakeOnSquare(*after, Sq("d5")));
    EXPECT_FALSE(CanWhitePawnTakeOnSquare(root.Board(), Sq("d7")));
}

// Against the legal moves: a white pawn takes on a square holding a black
// figure or pawn exactly when a legal pawn capture goes there; a black
// figure has a first step exactly when it has a pseudo-legal move.
TEST(SquareCoverTests, AgreeWithTheMoveGenerators)
{
    std::mt19937 random(9128);
    int captures = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool whiteToMove = i % 2 == 0;
        const std::string fen = RandomSmallFen(random, whiteToMove);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        if (whiteToMove) {
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
            for (int s = 16; s < 64; ++s) {
                if (!IsBlackPiece(p.m_Squares[s]) || PieceKind(p.m_Squares[s]) == KIND_KING)
                    continue;
                bool want = false;
                for (int m = 0; m < n; ++m)
                    want |= moves[m].m_nTo == s && PieceKind(p.m_Squares[moves[m].m_nFrom]) == KIND_PAWN;
                captures += want;
                ASSERT_EQ(predicate_guard::Guarded(p, fen, [&] { return CanWhitePawnTakeOnSquare(p, s); }), want)
                    << fen << " " << s;
            }
        }
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(p.m_Squares[s]) || PieceKind(p.m_Squares[s]) < KIND_BISHOP)
                continue;
            TMove moves[MAX_MOVES];
            const bool want = GetBlackPieceMoves(p, s, moves, MAX_MOVES) > 0;
            ASSERT_EQ(predicate_guard::Guarded(p, fen, [&] { return HasBlackFigureFirstStep(p, s); }), want)
                << fen << " " << s;
        }
    }
    EXPECT_GT(captures, 0);
}

}  // namespace
