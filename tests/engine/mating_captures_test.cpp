// A White capture that mates or leaves Black only replies that are mated
// at once: hand-built cases and brute force on random positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/mating_captures.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"

using predicate_guard::Guarded;

namespace {

TEST(MatingCaptures, Table)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Move;   // the capture written out, or "" for none
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4r1k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1", "e1e8", "the capture mates on the back rank"},
        {"3qr1k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1", "", "the queen takes the rook back"},
        {"6k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1", "", "nothing to take"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        const bool found = Guarded(p, row.m_Fen, [&] { return FindMatingWhiteCapture(p); });
        EXPECT_EQ(found, *row.m_Move != 0) << row.m_Fen << ": " << row.m_Note;
        if (found) {
            EXPECT_EQ(MoveToCoordinateText(SearchDataOf(p)->m_FirstMatingMove), row.m_Move) << row.m_Fen;
        }
    }
}

// Every capture found is legal, takes a black man, and mates within five
// plies by brute force.
TEST(MatingCaptures, FoundCapturesMate)
{
    int found = 0;
    probe_test::VisitRandomSmallPositions(41305, 3000, [&](TChessboard& p, const std::string& fen, int) {
        if (!p.IsWhiteToMove() || !FindMatingWhiteCapture(p))
            return;
        ++found;
        const TMove m = SearchDataOf(p)->m_FirstMatingMove;
        TMove legal;
        ASSERT_TRUE(FindLegalMove(p, m, &legal)) << fen;
        ASSERT_TRUE(IsBlackPiece(p.m_Squares[m.m_nTo]) || PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN) << fen;
        ASSERT_TRUE(brute::MoveMates(p, legal, 5)) << fen << ": " << MoveToCoordinateText(m);
    });
    EXPECT_GT(found, 5);
}

}  // namespace
