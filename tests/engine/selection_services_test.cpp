// Is White's queen lost, and the blocked black material a piece bears on:
// tables of hand-built positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/relaxation_tests.h"
#include "engine/predicates/selection_services.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;

namespace {

TEST(SelectionServices, WhiteQueenLost)
{
    struct TRow {
        const char* m_Fen;
        bool m_bLost;
        int m_nExchange;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, 0, "no queen"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", false, 0, "the queen is not attacked"},
        {"4k3/8/8/8/r2Q4/8/8/4K3 w - - 0 1", false, 0, "attacked, with safe squares to go to"},
        {"4k3/8/8/8/8/8/5nPP/6KQ w - - 0 1", true, 0, "attacked and shut in by its own men"},
        {"4k3/8/8/8/8/8/8/Q2rK3 w - - 0 1", false, 0, "in check; the queen takes the undefended checker"},
        {"4k3/8/8/p1Q5/1b6/8/8/4K3 w - - 0 1", true, 1, "in check; taking the defended checker loses the queen"},
        {"r3k3/8/8/8/1b6/8/8/Q3K3 w - - 0 1", true, 0, "in check from a square the queen cannot reach"},
        {"4k3/8/8/8/r2Q4/8/8/Q3K3 w - - 0 1", false, 0, "two queens, untracked: not judged"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        uint8_t exchange = 7;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsWhiteQueenLost(p, &exchange); }), row.m_bLost)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(exchange, row.m_nExchange) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(SelectionServices, BlockedFiguresAttackedFrom)
{
    TRootPosition root("n2rk3/5b2/3pp3/4R3/8/8/8/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TSearchData& sd = *SearchDataOf(p);
    const char* blocked[] = {"d8", "f7", "a8", "e6", "d6"};
    for (int i = 0; i < 5; ++i) {
        p.m_BlockedSquares[i] = static_cast<uint8_t>(test_position::Sq(blocked[i]));
        sd.m_BlockedFigureSquares[i] = p.m_BlockedSquares[i];
    }
    sd.m_nBlockedFigures = 5;
    EXPECT_EQ(ValueOfBlockedFiguresAttackedFrom(p, p.BlackKingSquare()), 0) << "the rule is off";
    p.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(ValueOfBlockedFiguresAttackedFrom(p, p.BlackKingSquare()), 5 + 3)
        << "the rook on d8 and the bishop on f7; the knight and the pawns stand too far";
    EXPECT_EQ(ValueOfBlockedFiguresAttackedFrom(p, test_position::Sq("e5")), 1) << "the rook bears on e6, not on d6";
    sd.m_nBlockedFigures = 1;
    EXPECT_EQ(ValueOfBlockedFiguresAttackedFrom(p, p.BlackKingSquare()), 5) << "only the listed count is read";
}

TEST(SelectionServices, SomeWhitePieceEnPrise)
{
    struct TRow {
        const char* m_Fen;
        bool m_bEnPrise;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4k3/8/8/3r4/8/3N4/8/4K3 w - - 0 1", true, "an undefended knight under a rook"},
        {"4k3/8/8/3r4/8/3N4/4P3/4K3 w - - 0 1", false, "the knight defended against a dearer rook"},
        {"4k3/8/8/8/2n5/8/3R4/3K4 w - - 0 1", true, "a defended rook under a cheaper knight"},
        {"8/8/8/8/8/3k4/3N4/3K4 w - - 0 1", false, "only the black king attacks the defended knight"},
        {"8/8/8/8/8/3k4/3N4/K7 w - - 0 1", true, "the black king takes the undefended knight"},
        {"4k3/8/8/8/8/8/4P3/4K2R w - - 0 1", false, "nothing attacked"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(IsSomeWhitePieceEnPrise(p), row.m_bEnPrise) << row.m_Fen << ": " << row.m_Note;
        // The board scan answers as the tracked squares do.
        const uint8_t tracking = p.m_bTrackWhitePieces;
        p.m_bTrackWhitePieces = 0;
        EXPECT_EQ(IsSomeWhitePieceEnPrise(p), row.m_bEnPrise) << row.m_Fen << ": untracked";
        p.m_bTrackWhitePieces = tracking;
    }
}

}  // namespace
