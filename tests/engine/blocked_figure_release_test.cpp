// Release of hemmed-in black figures by a Black defence, on built positions
// with the blocked and candidate lists set by hand.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/perft.h"
#include "defence_positions.h"
#include "engine/black/blocked_figure_release.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// Lists the blocked figures (as they stand) and the candidates.
void SetLists(TChessboard& p, std::initializer_list<const char*> blocked, std::initializer_list<const char*> candidates)
{
    TSearchData* data = SearchDataOf(p);
    data->m_nBlockedFigures = 0;
    for (int i = 0; i < 8; ++i)
        p.m_BlockedSquares[i] = 255;
    for (const char* s : blocked) {
        const int i = data->m_nBlockedFigures++;
        data->m_BlockedFigureSquares[i] = p.m_BlockedSquares[i] = static_cast<uint8_t>(Sq(s));
    }
    data->m_BlockedState.m_Candidates.Clear();
    for (const char* s : candidates)
        data->m_BlockedState.m_Candidates.Add(static_cast<uint8_t>(Sq(s)));
    data->m_bBlockedFiguresFromChain = 0;
}

}  // namespace

TEST(BlockedFigureRelease, VacatedSquareRows)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Vacated;
        const char* m_To;
        int m_nRate;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"rn2k3/p7/8/8/8/8/8/4K3 b - - 0 1", "b8", "c6", 2, "the rook gets onto b8 and on to c8"},
        {"rnb1k3/p7/8/8/8/8/8/4K3 b - - 0 1", "b8", "c6", 1, "a black bishop stands beyond b8"},
        {"n3k3/8/1p6/8/8/8/8/4K3 b - - 0 1", "b6", "b5", 2, "the cornered knight's other jump square"},
        {"n3k3/8/1p6/8/8/8/8/4K3 b - - 0 1", "e8", "d8", 0, "a square the knight does not reach"},
        {"rnb1k3/p7/8/8/8/8/8/4K3 b - - 0 1", "a7", "a6", 2, "judged before the move: a6 still empty"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 4);
        TChessboard& p = root.Board();
        SetLists(p, {}, {"a8"});
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return RateBlackFigureFreedByVacatedSquare(p, Sq(row.m_Vacated), Sq(row.m_To)); }),
                  row.m_nRate)
            << row.m_Fen << ": " << row.m_Note;
        // No candidate beyond the blocked figures: nothing to free.
        SetLists(p, {"a8"}, {"a8"});
        EXPECT_EQ(RateBlackFigureFreedByVacatedSquare(p, Sq(row.m_Vacated), Sq(row.m_To)), 0) << row.m_Fen;
    }
}

TEST(BlockedFigureRelease, FreedOnBoardAndListedSquares)
{
    TRootPosition root("r3k3/p2b4/8/8/8/8/8/4K3 b - - 0 1", 4);
    TChessboard& before = root.Board();
    SetLists(before, {"a8"}, {});
    TChessboard* after = probe_test::PlayLegalText(before, "d7c8");
    ASSERT_NE(after, &before);
    EXPECT_TRUE(Guarded(*after, "Bc8", [&] { return IsBlockedBlackFigureFreedOnBoard(*after, Sq("d7"), Sq("c8")); }))
        << "the bishop stands on the rook's way along the eighth rank";
    TChessboard* far = probe_test::PlayLegalText(before, "d7h3");
    EXPECT_FALSE(IsBlockedBlackFigureFreedOnBoard(*far, Sq("d7"), Sq("h3"))) << "far from the figure";
    // A figure gone from the board is ignored.
    after->m_BlockedSquares[0] = 255;
    EXPECT_FALSE(IsBlockedBlackFigureFreedOnBoard(*after, Sq("d7"), Sq("c8")));
    after->m_BlockedSquares[0] = static_cast<uint8_t>(Sq("a8"));
    // The listed square counts only while the rule is on.
    after->m_nHeuristics = 0;
    EXPECT_FALSE(IsListedBlockedFigureSquare(*after, Sq("a8")));
    after->m_nHeuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_TRUE(IsListedBlockedFigureSquare(*after, Sq("a8")));
    EXPECT_FALSE(IsListedBlockedFigureSquare(*after, Sq("a7")));
}

TEST(BlockedFigureRelease, PawnNearTheKingLosesItsGuard)
{
    struct TRow {
        const char* m_Move;
        bool m_bLost;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"e8c7", true, "the knight was the f6 pawn's only guard"},
        {"a7a6", false, "a pawn far away moves"},
    };
    for (const TRow& row : rows) {
        TRootPosition root("4n2k/p7/5p2/8/8/8/8/K7 b - - 0 1", 4);
        TChessboard* after = probe_test::PlayLegalText(root.Board(), row.m_Move);
        ASSERT_NE(after, &root.Board());
        EXPECT_EQ(Guarded(*after, row.m_Move, [&] { return HasBlackPawnNearKingLostProtection(*after); }), row.m_bLost)
            << row.m_Note;
    }
}

TEST(BlockedFigureRelease, ReleaseOfListedFigures)
{
    struct TRow {
        const char* m_Fen;
        std::initializer_list<const char*> m_Listed;
        const char* m_From;
        const char* m_To;
        int m_nRate;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"6nr/6pp/8/8/8/8/8/K3k3 b - - 0 1", {}, "g8", "f6", 0, "nothing listed"},
        {"6nr/6pp/8/8/8/8/8/K3k3 b - - 0 1", {"h8"}, "g8", "f6", 2, "the knight leaves g8, f8 is free"},
        {"5bnr/6pp/8/8/8/8/8/K3k3 b - - 0 1", {"h8"}, "g8", "f6", 1, "a black bishop on f8"},
        {"b6k/1p6/8/8/8/8/8/K7 b - - 0 1", {"a8"}, "b7", "b6", 2, "the pawn opens the diagonal"},
        {"b6k/1p6/2n5/8/8/8/8/K7 b - - 0 1", {"a8"}, "b7", "b6", 1, "a black knight on c6"},
        {"n6k/8/1p6/8/8/8/8/K7 b - - 0 1", {"a8"}, "b6", "b5", 2, "a square of the cornered knight"},
        {"b5nr/1p4pp/2n5/8/8/8/8/K3k3 b - - 0 1", {"a8", "h8"}, "b7", "b6", 1, "the first figure answers"},
        {"r7/8/8/8/8/8/8/K3k3 b - - 0 1", {"a8"}, "e1", "d1", 0, "a free rook is passed over"},
        {"6nr/6pp/8/8/8/8/8/K3k3 b - - 0 1", {"h8"}, "h8", "f8", 0, "the figure itself moves"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 4);
        TChessboard& p = root.Board();
        SetLists(p, row.m_Listed, {});
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return RateBlockedFigureRelease(p, Sq(row.m_From), Sq(row.m_To)); }),
                  row.m_nRate)
            << row.m_Fen << ": " << row.m_Note;
    }
    // Followed figures: a gone figure (255) is skipped.
    TRootPosition root("6nr/6pp/8/8/8/8/8/K3k3 b - - 0 1", 4);
    TChessboard& p = root.Board();
    SetLists(p, {"h8"}, {});
    SearchDataOf(p)->m_BlockedState.m_bRelaxed = 1;
    EXPECT_EQ(RateBlockedFigureRelease(p, Sq("g8"), Sq("f6")), 2);
    p.m_BlockedSquares[0] = 255;
    EXPECT_EQ(RateBlockedFigureRelease(p, Sq("g8"), Sq("f6")), 0);
    SearchDataOf(p)->m_BlockedState.m_bRelaxed = 0;
}
