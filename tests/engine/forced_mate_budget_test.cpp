// The custom level budget of the forced-mate search, by positions: the edge
// attack with few white pieces, the promotion race, and the deep-level test.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/forced_mate_budget.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

struct TBudgetCase {
    const char* m_Fen;
    uint32_t m_nWord;
    uint8_t m_nSteps;    // the level budget
    uint16_t m_nCount;
    uint8_t m_bMarked;   // the custom flag afterwards
    uint8_t m_nCustom;   // the custom budget afterwards
    const char* m_Note;
};

TEST(ForcedMateBudget, CustomLimitTable)
{
    const char* edge = "k7/8/3K4/8/8/1p6/p1p5/QR6 w - - 0 1";
    const TBudgetCase rows[] = {
        {edge, SH_KEEPKINGONTHEEDGE, 5, 0, 1, 5, "queen and rook, kings three apart: the budget copied"},
        {edge, SH_KEEPKINGONTHEEDGE | SH_DONTLETPROMOTEDQUEENMOVE, 2, 25, 1, 3,
         "pawns on a2, b3 and c2 with the count at 25: raised to three"},
        {edge, SH_KEEPKINGONTHEEDGE | SH_DONTLETPROMOTEDQUEENMOVE, 2, 24, 1, 2, "the count below 25"},
        {"k7/8/8/4K3/8/1p6/p1p5/QR6 w - - 0 1", SH_KEEPKINGONTHEEDGE, 5, 0, 0, 0,
         "kings four apart: on to the race test, which does not apply"},
        {"7k/8/8/8/4K3/8/ppp5/6R1 b - - 0 1", SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLETPROMOTEDFIGUREMOVE, 4, 0, 1,
         4, "a race: no white pawn, the black king with one free square, no white queen"},
        {"7k/2P5/8/8/4K3/8/ppp5/6R1 w - - 0 1", SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLETPROMOTEDFIGUREMOVE, 4, 0, 0,
         0, "c7-c8 promotes by force"},
    };
    for (const TBudgetCase& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        p.m_nHeuristics = row.m_nWord;
        TSearchData& data = *SearchDataOf(p);
        data.m_nForcedMateExtension = row.m_nSteps;
        data.m_nCustomLimitCount = row.m_nCount;
        data.m_bCustomHeuristics = 0;
        data.m_nCustomStepLimit = 0;
        Guarded(p, row.m_Fen, [&] {
            ApplyFindForcedMateCustomLimit(p);
            return 0;
        });
        EXPECT_EQ(data.m_bCustomHeuristics, row.m_bMarked) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(data.m_nCustomStepLimit, row.m_nCustom) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(ForcedMateBudget, DeepLevel)
{
    TRootPosition root("k7/8/3K4/8/8/8/8/QR6 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TSearchData& data = *SearchDataOf(p);
    p.m_nHeuristics = SH_FINDFORCEDMATE;
    data.FindForcedMateLevel = 3;
    EXPECT_FALSE(IsDeepFindForcedMateActive(p)) << "#1";
    data.FindForcedMateLevel = 4;
    EXPECT_TRUE(IsDeepFindForcedMateActive(p)) << "#1+";
    p.m_nHeuristics = 0;
    EXPECT_FALSE(IsDeepFindForcedMateActive(p)) << "the search off";
}

}  // namespace
