// Blocked black figures against the legal moves: where a figure is said to
// be walled in it has no move (a bishop may only take a held white pawn next
// to it); where it is said to be blocked, neither its own legal moves nor a
// second move of it (White passing) through a safe neighbour reach a square
// two or more steps away that White does not attack, and it has no capture
// that frees it. Fixtures for the corner cases, then dense random positions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "blocked_figure_judge.h"
#include "board/perft.h"
#include "engine/predicates/blocked_black_figures.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace blocked_judge;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(BlockedBlackFigures, CornerCasesAsATable)
{
    const struct {
        const char* m_Fen;
        const char* m_Square;
        bool m_bDeep;
        bool m_bBlocked;
        const char* m_Note;
    } rows[] = {
        {"k5rr/7r/8/8/8/8/8/K7 b - - 0 1", "h8", false, true, "the board's edge closes a rook in the corner"},
        {"k5rr/7r/8/8/8/8/8/K7 b - - 0 1", "g7", false, false, "an empty square is never blocked"},
        {"k7/8/1p1p4/2b5/1p1P4/4P3/8/K7 b - - 0 1", "c5", false, true, "a held white pawn walls the bishop"},
        {"k7/8/1p1p4/2b1p3/1p1P4/4P3/8/K7 b - - 0 1", "c5", false, false,
         "a pawn a black pawn can take walls nothing"},
        {"rn5k/N7/8/8/8/8/8/K7 b - - 0 1", "a8", true, false, "a white knight next to the rook frees it"},
        {"rn5k/P7/1P6/8/8/8/8/K7 b - - 0 1", "a8", true, true, "a defended white pawn only ends the rook's file"},
        {"q6k/8/8/8/R7/8/8/K7 b - - 0 1", "a8", true, false, "a white rook on the queen's file frees it"},
        {"qn5k/pNK5/8/8/8/8/8/8 b - - 0 1", "a8", true, true, "a guarded knight next to the queen"},
        {"qnb4k/pNK5/8/8/8/8/8/8 b - - 0 1", "a8", true, false, "the same knight, which a black bishop can take"},
        {"n6k/2p5/1p6/8/8/8/8/K7 b - - 0 1", "a8", false, true, "every knight jump lands on a black man"},
        {"n6k/2p5/8/8/8/8/8/K7 b - - 0 1", "a8", true, false, "a knight with a free jump"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Note, [&] { return IsBlackFigureBlocked(p, Sq(row.m_Square), true, row.m_bDeep); }),
                  row.m_bBlocked);
        JudgeEveryFigure(p, row.m_Fen);
    }
}

TEST(BlockedBlackFigures, ThreeSquaresEachHeldByOneGuardAreAWayOut)
{
    // The bishop on e5 reaches c3, c7, g3 and g7, beyond which black men
    // stand. Each is held by a single white knight: four single guards are
    // a way out. With a second knight on g3 and g7 only two are left.
    const struct {
        const char* m_Fen;
        bool m_bEscape;
    } rows[] = {
        {"kr5n/8/N7/4b2N/N7/8/1p5p/4K3 b - - 0 1", true},
        {"kr5n/8/N7/4bN1N/N7/8/1p5p/4K3 b - - 0 1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Fen);
        TRootPosition root(row.m_Fen, 2);
        TSmallByteSet guards{};
        EXPECT_EQ(HasBlackFigureDiagonalEscape(root.Board(), 4, 4, 4, 4, 0, guards), row.m_bEscape);
    }
}

TEST(BlockedBlackFigures, AgreeWithTheLegalMovesOnCrowdedPositions)
{
    std::mt19937 random(9125);
    for (int i = 0; i < 4000 && !HasFatalFailure(); ++i) {
        const std::string fen = RandomCrowdedFen(random);
        TRootPosition root(fen, 2);
        JudgeEveryFigure(root.Board(), fen);
    }
    EXPECT_GT(g_nBlockedSeen, 500);
}

TEST(BlockedBlackFigures, AgreeWithTheLegalMovesOnThePerftTrees)
{
    // The first two layers are enough: deeper nodes repeat the same shapes.
    for (const std::string& fen : probe_test::PerftFens())
        probe_test::WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer < 3)
                JudgeEveryFigure(p, where);
        });
}

}  // namespace
