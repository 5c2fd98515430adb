// White's safe legal move and the king step that unmasks a line: tables of
// hand-built positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/black/safe_move_probes.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;

namespace {

TEST(SafeMoveProbes, DiscoveringKingStep)
{
    struct TRow {
        const char* m_Fen;
        const char* m_From;
        const char* m_To;
        bool m_bAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2", "d3", true, "the rook behind the king on the e-file"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2", "e3", false, "toward the black king: the line stays shut"},
        {"4k3/8/8/8/8/8/4K3/4B3 w - - 0 1", "e2", "d3", false, "a bishop behind on a file unmasks nothing"},
        {"7k/8/8/8/8/8/1K6/B7 w - - 0 1", "b2", "b3", true, "the bishop behind on the long diagonal"},
        {"4k3/8/8/4p3/8/8/4K3/4R3 w - - 0 1", "e2", "d3", false, "a man between the kings"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        const int from = test_position::Sq(row.m_From), to = test_position::Sq(row.m_To);
        EXPECT_EQ(IsDiscoveringKingStep(root.Board(), from, to), row.m_bAnswer) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(SafeMoveProbes, SafeLegalWhiteMove)
{
    struct TRow {
        const char* m_Fen;
        bool m_bAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", true, "the rook has quiet safe squares"},
        {"8/8/8/8/8/8/8/k1K5 w - - 0 1", false, "king steps alone never count"},
        {"8/8/8/8/8/2k5/2p5/2K5 w - - 0 1", false, "only the king could move"},
        {"k7/8/8/8/2q5/8/8/N6K w - - 0 1", false, "both knight squares are covered by the queen"},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", true, "Black to move: asked after a Black pass"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return HasSafeLegalWhiteMove(p); }), row.m_bAnswer)
            << row.m_Fen << ": " << row.m_Note;
    }
}

}  // namespace
