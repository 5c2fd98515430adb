// Queen against rook: the last-move rules, a direct win of the rook, the
// recorded move and the stop request.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/predicates/queen_rook_probe.h"
#include "engine/runtime/search_data.h"
#include "tests/engine/predicate_guard.h"

namespace {

TEST(QueenRookProbe, Cases)
{
    struct Row {
        const char* fen;
        int depth;
        bool wins;
    };
    const Row rows[] = {
        {"k7/8/8/8/8/8/8/3QK3 w - - 0 1", 1, true},         // no rook left to win
        {"k7/8/8/3r4/8/8/8/3QK3 w - - 0 1", 1, true},       // the undefended rook falls at once
        {"k7/8/8/3r4/8/8/8/3RK3 w - - 0 1", 1, false},      // no queen
        {"k7/8/8/3r4/8/8/8/q2QK3 w - - 0 1", 1, false},     // Black keeps a queen
        {"k7/8/8/3r4/8/8/8/3QK3 w - - 0 1", 2, true},
        {"k7/8/4p3/3r4/8/8/8/3QK3 w - - 0 1", 1, false},    // the pawn guards the rook
    };
    for (const Row& row : rows) {
        TRootPosition root(row.fen, 2 * row.depth - 1);
        TChessboard& p = root.Board();
        const bool wins = predicate_guard::Guarded(p, "ProbeQueenAgainstRookWin",
                                                   [&] { return ProbeQueenAgainstRookWin(p, row.depth); });
        EXPECT_EQ(wins, row.wins) << row.fen << " depth " << row.depth;
    }
}

TEST(QueenRookProbe, RecordsTheWinningMove)
{
    TRootPosition root("k7/8/8/3r4/8/8/8/3QK3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    ASSERT_TRUE(ProbeQueenAgainstRookWinRecording(p, 2));
    EXPECT_EQ(MoveToCoordinateText(SearchDataOf(p)->m_LineMove), "d1d5");
    ASSERT_TRUE(ProbeQueenMateFromSquareStoringMove(p, 2));
    EXPECT_EQ(MoveToCoordinateText(SearchDataOf(p)->m_SmallProbes.m_StoredProbeMove), "d1d5");
}

}  // namespace
