// The problem's services that touch the search's per-thread state:
// snapshots of a pass's heuristics and the heuristic options of a problem.
#include <gtest/gtest.h>

#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"

namespace {

TEST(ProblemSearchState, Snapshots)
{
    TChessProblem p;
    EnsureSearchData(*p.m_pStartBoard);
    TChessboard& start = *p.m_pStartBoard;
    start.m_Squares[4] = WK;
    start.m_nHeuristics = 0x1000;
    p.StoreSnapshot(start);
    EXPECT_EQ(p.m_Snapshot.m_nKind, 1);
    p.m_bSolvingFromCurrent = 1;
    start.m_nHeuristics = 0x2000;
    p.StoreSnapshot(start);
    EXPECT_EQ(p.m_Snapshot.m_nHeuristics, 0x1000u);  // a start-position snapshot stays
    p.m_bSafeMode = 1;
    start.m_Squares[4] = 0;
    EXPECT_TRUE(p.RestoreSnapshot(start));           // there is a snapshot...
    EXPECT_EQ(p.m_bSafeMode, 0);                      // ...whose flags come back
    EXPECT_EQ(start.m_nHeuristics, 0x2000u);          // but not for other squares
}

TEST(ProblemSearchState, HeuristicOptionsOnAMirroredProblem)
{
    TChessProblem p;
    p.m_bMirrored = 1;
    p.m_mHeuristicOptions[0x80] = "a1,c3";
    p.m_mHeuristicOptions[0x4] = "x";
    p.m_mHeuristicOptions[0x1000] = "off";
    EnsureSearchData(*p.m_pStartBoard);
    TChessboard& start = *p.m_pStartBoard;
    start.m_nHeuristics = 0x1000 | 0x40;
    p.ApplyHeuristicOptions(start);
    EXPECT_EQ(start.m_nHeuristics & 0x1000, 0u);
    EXPECT_EQ(start.m_nHeuristics & 0x40, 0u);
    EXPECT_TRUE(start.m_nHeuristics & 0x4);
    EXPECT_TRUE(start.m_nHeuristics & 0x80);
    EXPECT_EQ(SearchDataOf(start)->m_nBlockedFigures, 2);
    EXPECT_EQ(SearchDataOf(start)->m_BlockedFigureSquares[0], 7);   // h1
    EXPECT_EQ(SearchDataOf(start)->m_BlockedFigureSquares[1], 21);  // f3
}

}  // namespace
