// How far a Black move frees a listed blocked figure: the cases of a
// rook in the corner, a bishop behind a pawn, a knight, and figures that
// never answer.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/black/blocked_figure_release.h"
#include "engine/predicates/candidate_services.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;

namespace {

TEST(BlockedFigureRelease, Table)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Listed;   // "" for an empty list
        const char* m_From;
        const char* m_To;
        int m_nRating;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k5nr/6pp/8/8/8/8/8/K7 w - - 0 1", "h8", "g8", "e7", 2, "the knight leaves g8, f8 empty"},
        {"k4Bnr/6pp/8/8/8/8/8/K7 w - - 0 1", "h8", "g8", "e7", 2, "f8 holds a white piece"},
        {"k4bnr/6pp/8/8/8/8/8/K7 w - - 0 1", "h8", "g8", "e7", 1, "f8 holds a black piece: one square"},
        {"k5nr/6pp/8/8/8/8/8/K7 w - - 0 1", "", "g8", "e7", 0, "nothing listed"},
        {"b6k/1p6/8/8/8/8/8/K7 w - - 0 1", "a8", "b7", "b6", 2, "the pawn step opens the diagonal"},
        {"b6k/1p6/2p5/8/8/8/8/K7 w - - 0 1", "a8", "b7", "b6", 1, "c6 holds a black pawn"},
        {"n6k/2p5/1p6/8/8/8/8/K7 w - - 0 1", "a8", "c7", "c6", 2, "a knight's jump square is left"},
        {"k5nr/6pp/8/8/8/8/8/K7 w - - 0 1", "h8", "h8", "h8", 0, "the figure itself moves"},
        {"k6r/8/8/8/8/8/8/K7 w - - 0 1", "h8", "h7", "h6", 0, "two free ways: not blocked"},
        {"k5nr/6pp/8/8/8/8/8/K7 w - - 0 1", "h8", "a8", "b8", 0, "a move far from the figure"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        TSearchData& sd = *SearchDataOf(p);
        sd.m_nBlockedFigures = 0;
        if (*row.m_Listed) {
            sd.m_BlockedFigureSquares[0] = static_cast<uint8_t>(test_position::Sq(row.m_Listed));
            sd.m_nBlockedFigures = 1;
        }
        const int from = test_position::Sq(row.m_From), to = test_position::Sq(row.m_To);
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return RateBlockedFigureRelease(p, from, to); }), row.m_nRating)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(IsBlockedBlackFigureFreed(p, from, to), row.m_nRating != 0) << row.m_Fen;
    }
}

// The first listed figure that answers decides.
TEST(BlockedFigureRelease, FirstAnswerDecides)
{
    TRootPosition root("k4bnr/6pp/8/8/8/8/8/K7 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TSearchData& sd = *SearchDataOf(p);
    sd.m_BlockedFigureSquares[0] = static_cast<uint8_t>(test_position::Sq("h8"));
    sd.m_BlockedFigureSquares[1] = static_cast<uint8_t>(test_position::Sq("f8"));
    sd.m_nBlockedFigures = 2;
    EXPECT_EQ(RateBlockedFigureRelease(p, test_position::Sq("g8"), test_position::Sq("e7")), 1);
}

}  // namespace
