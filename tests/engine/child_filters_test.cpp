// The filters of a white node's child: a capture that ends the sweeping
// rook's picture switches the rule off below it (with the parameters word
// following the word), and a white figure lost to a flagged black move marks
// the child in every pass, with or without the pass-1 heuristics.
#include <gtest/gtest.h>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/threads/heuristics_code.h"

namespace {

constexpr uint16_t LOST_FIGURE = 0x2000;

}  // namespace

TEST(ChildFilters, SweepingRookCaptureClearsTheRuleAndItsParameters)
{
    // Re1xe4 takes the knight far from the king, which keeps its flights.
    TRootPosition root("k6b/8/8/8/4n3/8/8/4R2K w - - 0 1", 3);
    TChessboard& p = root.Board();
    p.m_nPass = 1;
    p.m_nHeuristics = SH_SWEEPINGWHITEROOK;
    p.m_nHeurParams = 0xDEADBEEF;  // stale on purpose: the filter must recompute it
    TChessboard* child = CopyToNextPly(p);
    TMove move = MakeMove(4, 28);
    ASSERT_TRUE(MakeWhiteMoveForAnalysis(*child, &move));
    EXPECT_EQ(TMoveTestOutcome::Clear, TestWhiteMoveAfterMaking(p, *child));
    EXPECT_EQ(0u, child->m_nHeuristics & SH_SWEEPINGWHITEROOK);
    EXPECT_EQ(ComputeHeuristicsCode(*child), child->m_nHeurParams);
    EXPECT_EQ(SH_SWEEPINGWHITEROOK, p.m_nHeuristics);  // the node's own word stays
}

TEST(ChildFilters, LostFigureMarksTheChildInEveryPass)
{
    struct TRow {
        uint8_t m_nPass;
        uint32_t m_nWord;
        bool m_bFlagged;
        bool m_bMarked;
    };
    const TRow rows[] = {
        {2, SH_DONTLOSEANYFIGURES, true, true},
        {1, SH_DONTLOSEANYFIGURES, true, true},  // no pass-1 heuristic beside it
        // Left out before any mark: the black king keeps all its flights.
        {1, SH_DONTLOSEANYFIGURES | SH_ASSERTBLACKKINGSURROUNDED, true, false},
        {2, SH_DONTLOSEANYFIGURES, false, false},  // an unflagged black move
        {2, SH_ASSERTBLACKKINGSURROUNDED, true, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "pass " << int(row.m_nPass) << " word " << row.m_nWord);
        // ...Rb2xb1 takes the white rook; then Kh3-g4.
        TRootPosition root("k7/8/8/8/8/7K/1r6/1R6 b - - 0 1", 4);
        TChessboard& before = root.Board();
        TChessboard* p = CopyToNextPly(before);
        TMove capture = MakeMove(9, 1);
        ASSERT_NE(MOVE_REFUSED, MakeBlackMove(*p, &capture, 1));
        if (row.m_bFlagged)
            p->m_LastMove.m_nPromotion |= 0x80;
        p->m_nPass = row.m_nPass;
        p->m_nHeuristics = row.m_nWord;
        p->m_nHeurParams = ComputeHeuristicsCode(*p);
        TChessboard* child = CopyToNextPly(*p);
        TMove king = MakeMove(23, 30);
        ASSERT_TRUE(MakeWhiteMoveForAnalysis(*child, &king));
        const TMoveTestOutcome outcome = TestWhiteMoveAfterMaking(*p, *child);
        EXPECT_EQ(row.m_bMarked, (child->m_wStateFlags & LOST_FIGURE) != 0);
        if (row.m_bMarked) {
            EXPECT_EQ(TMoveTestOutcome::Mark, outcome);
        } else if (row.m_nWord & SH_ASSERTBLACKKINGSURROUNDED) {
            EXPECT_EQ(row.m_nPass == 1 ? TMoveTestOutcome::Reject : TMoveTestOutcome::Pass, outcome);
        }
    }
}
