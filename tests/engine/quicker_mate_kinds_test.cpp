// The quicker-mate tries of the black-defence search (node kinds 1 and 2):
// they find exactly the mates shorter than the plies left, obey the
// bounded-quicker-mate flag and the depth setting, and leave the position,
// the probe nesting and both node counters as they found them.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "problem/chess_problem.h"

namespace {

// Mate in two (three plies), none in one.
const char* const MATE_IN_TWO = "8/3Q4/5k2/8/8/3PB1P1/8/K2B4 w - - 0 1";

struct TTry {
    bool m_bBounded;
    int16_t m_nDepthSetting;
    int m_nPlies;
    bool m_bExpected;
};

template <int NodeKind>
void CheckTry(const TTry& row)
{
    SCOPED_TRACE(testing::Message() << "kind " << NodeKind << " bounded " << row.m_bBounded << " setting "
                                    << row.m_nDepthSetting << " plies " << row.m_nPlies);
    TChessProblem problem;
    problem.m_bBoundedQuickerMate = row.m_bBounded ? 1 : 0;
    problem.m_nQuickerMateDepthLimit = row.m_nDepthSetting;
    problem.m_nNodes.store(1234);
    problem.m_nCreditedNodes.store(77);
    TRootPosition root(MATE_IN_TWO, 1);
    TChessboard& p = root.Board();
    p.m_pProblem = &problem;
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(row.m_nPlies);
    const TChessboard before = p;
    EXPECT_EQ(LookForQuickerMateBasic<NodeKind>(p), row.m_bExpected);
    EXPECT_EQ(0, std::memcmp(before.m_Squares, p.m_Squares, 64));
    EXPECT_EQ(before.m_nMoves, p.m_nMoves);
    EXPECT_EQ(0, SearchDataOf(p)->m_Node.m_nProbeNesting);
    EXPECT_EQ(0, SearchDataOf(p)->m_Node.m_nProbeAdditionalMoves);
    EXPECT_EQ(1234u, problem.m_nNodes.load());
    // Kind 2 puts the solution-tree counter back too; kind 1 lets it run.
    if (NodeKind == 2)
        EXPECT_EQ(77u, problem.m_nCreditedNodes.load());
    else
        EXPECT_GE(problem.m_nCreditedNodes.load(), 77u);
}

}  // namespace

TEST(QuickerMateKinds, FindTheShorterMateWithinTheirBound)
{
    const TTry rows[] = {
        {true, -1, 9, true},    // automatic bound: the depth-3 try finds it
        {true, -1, 5, true},
        {true, 0, 9, false},    // depth setting 0: nothing is tried
        {true, 3, 9, true},     // a setting of 3 reaches the mate
        {true, 1, 9, false},    // a setting of 1 does not
        {false, 0, 9, true},    // unbounded: plies left minus 2, the setting unread
        {false, -1, 3, false},  // unbounded with 3 plies: only depth 1 is tried
    };
    for (const TTry& row : rows) {
        CheckTry<1>(row);
        CheckTry<2>(row);
    }
}

TEST(QuickerMateKinds, TheDeepeningProbeSwitchesThemOff)
{
    TRootPosition root(MATE_IN_TWO, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 9;
    SearchDataOf(p)->m_Probe.m_nDeepeningNesting = 1;
    EXPECT_FALSE(LookForQuickerMateBasic<2>(p));
    EXPECT_FALSE(TryQuickerMateOfKind<2>(p, 5));
    EXPECT_EQ(0, SearchDataOf(p)->m_Node.m_nProbeNesting);
    SearchDataOf(p)->m_Probe.m_nDeepeningNesting = 0;
    EXPECT_TRUE(LookForQuickerMateBasic<2>(p));
    EXPECT_TRUE(TryQuickerMateOfKind<2>(p, 3));
    EXPECT_FALSE(TryQuickerMateOfKind<2>(p, 1));
}
