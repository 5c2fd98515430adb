// Whether a white piece can move, and whether it has a move that does not
// lose it: the legal-move test against the legal move list, the static
// judgement by its cases.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/white_piece_moves.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TEST(WhitePieceMoves, LegalMoveTestAgreesWithTheLegalMoveList)
{
    VisitRandomSmallPositions(140, 30000, [](TChessboard& p, const std::string& fen, int) {
        if (!p.IsWhiteToMove() || p.m_nWhiteKingChecker >= 0)
            return;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(p.m_Squares[s]))
                continue;
            bool truth = false;
            for (int i = 0; i < n && !truth; ++i)
                truth = moves[i].m_nFrom == s;
            ASSERT_EQ(predicate_guard::Guarded(p, fen, [&] { return HasWhitePieceLegalMoveNoCheck(p, s); }), truth)
                << fen << " square " << s;
        }
    });
}

struct TMoveRow {
    const char* m_Fen;
    const char* m_Square;
    bool m_bLegalMove;
    bool m_bNonLosing;
    const char* m_Note;
};

class NonLosingMoves : public ::testing::TestWithParam<TMoveRow> {};

TEST_P(NonLosingMoves, ByTheirCases)
{
    const TMoveRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    if (p.m_nWhiteKingChecker < 0) {
        EXPECT_EQ(HasWhitePieceLegalMoveNoCheck(p, Sq(row.m_Square)), row.m_bLegalMove) << row.m_Note;
    }
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return HasNonLosingWhitePieceMove(p, Sq(row.m_Square)); }),
              row.m_bNonLosing)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonLosingMoves,
    ::testing::Values(
        TMoveRow{"7k/8/8/8/8/8/P7/RN5K w - - 0 1", "a1", false, false, "a rook shut in by its own men"},
        TMoveRow{"7k/8/8/8/8/2b5/3B4/4K3 w - - 0 1", "d2", true, true, "a pinned bishop takes its pinner"},
        TMoveRow{"7k/8/8/8/2p5/8/2P5/N6K w - - 0 1", "a1", true, false, "the knight's only square is under a pawn"},
        TMoveRow{"7k/8/8/8/8/8/8/K6N w - - 0 1", "a1", true, false, "the king never counts"},
        TMoveRow{"4r2k/8/8/8/8/8/8/1B1K2R1 w - - 0 1", "g1", true, true, "a free rook"}));

}  // namespace
