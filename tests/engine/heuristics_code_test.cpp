#include "engine/threads/heuristics_code.h"

#include <gtest/gtest.h>

#include <set>

#include "board/chessboard.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"

namespace {

struct HeuristicsCode : ::testing::Test {
    TOwnedChessboard board;
    TSearchData& data() { return *SearchDataOf(*board); }
    THeuristicParams& params() { return data().m_HeuristicParams; }
    uint32_t Code(uint32_t word)
    {
        board->m_nHeuristics = word;
        return ComputeHeuristicsCode(*board);
    }
};

TEST_F(HeuristicsCode, ZeroWordGivesZero)
{
    params().m_bDynamicDlfu = 1;
    data().FindForcedMateLevel = 9;
    EXPECT_EQ(Code(0), 0u);
}

TEST_F(HeuristicsCode, WorkedValues)
{
    data().m_nSingleQueenMode = 0;
    EXPECT_EQ(Code(SH_SKIPWORSTWHITEMOVES), 1u);
    params().m_bDynamicDlfu = 1;
    EXPECT_EQ(Code(SH_SKIPWORSTWHITEMOVES), 3u);
    board->m_nVetoMode = 2;
    EXPECT_EQ(Code(SH_ONECOLORPLAYPOSSIBLE), 6u);

    params().m_bDynamicDlfu = 0;
    data().FindForcedMateLevel = 2;
    data().VerifyHeuristics = -1;
    EXPECT_EQ(Code(SH_FINDFORCEDMATE), 2u);
    data().m_bPreliminaryPass = 1;
    EXPECT_EQ(Code(SH_FINDFORCEDMATE), 3u);
    data().m_bCustomHeuristics = 1;
    EXPECT_EQ(Code(SH_FINDFORCEDMATE), 16u * 2 - 18 + 1);
}

TEST_F(HeuristicsCode, NearCornerField)
{
    params().m_nNearCornerDistance = -1;
    const uint32_t minusOne = Code(SH_KEEPKINGNEARCORNER);
    params().m_nNearCornerDistance = 0;
    EXPECT_EQ(Code(SH_KEEPKINGNEARCORNER), minusOne);
    EXPECT_EQ(minusOne, 1u);
    params().m_nNearCornerDistance = -2;
    EXPECT_EQ(Code(SH_KEEPKINGNEARCORNER), 0u);
    params().m_nNearCornerDistance = 2;
    EXPECT_EQ(Code(SH_KEEPKINGNEARCORNER), 3u);
}

TEST_F(HeuristicsCode, EdgeFields)
{
    params().m_bStrictKeepOnEdge = 1;
    EXPECT_EQ(Code(SH_KEEPKINGONTHEEDGE), 0b1000u);
    board->m_wStateFlags |= 0x8000;  // bit 15 cancels the strict bit
    EXPECT_EQ(Code(SH_KEEPKINGONTHEEDGE), 0u);
    board->m_wStateFlags = 0x100;
    params().m_bIncludeCorner = 1;
    EXPECT_EQ(Code(SH_KEEPKINGONTHEEDGE), 0b1011u);
    params().m_nRelaxOnCaptureCount = 3;
    params().m_bStrictExtendedEdge = 1;
    EXPECT_EQ(Code(SH_KEEPKINGWITHINEXTEDGE), 0b1111u);
    EXPECT_EQ(Code(SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE), 0b10111111u);
}

// A blocked figure on a square without a counted piece sets the bit just
// above the ranks of the counted pieces.
TEST_F(HeuristicsCode, BlockedFigureRanks)
{
    TChessboard& s = *board;
    s.m_Squares[0] = BR;   // rank 0
    s.m_Squares[10] = BP;  // pawn: not counted without the pawn flag
    s.m_Squares[20] = BN;  // rank 1
    s.m_Squares[60] = BK;  // rank 2
    s.m_nBlackRooks = 1;
    s.m_nBlackKnights = 1;
    s.m_nBlackPawns = 1;
    data().m_pRootBoard = board.get();
    data().m_nBlockedFigures = 2;
    data().m_BlockedFigureSquares[0] = data().m_BlockedFigureSquares2[0] = 20;
    data().m_BlockedFigureSquares[1] = data().m_BlockedFigureSquares2[1] = 33;  // empty square
    // Listed at the root: a = (1 << 3) | (1 << 1) | (1 << 3); x = a * 2.
    params().m_bBlockedListedAtRoot = 1;
    EXPECT_EQ(Code(SH_DONTLETFIGUREUNBLOCK), ((1u << 3) | (1u << 1)) * 2);
    // Not listed at the root, nothing moved: a = a * 2 + 1.
    params().m_bBlockedListedAtRoot = 0;
    EXPECT_EQ(Code(SH_DONTLETFIGUREUNBLOCK), (((1u << 3) | (1u << 1)) * 2 + 1) * 2);
    // A figure whose set-up square differs from its root square appends that
    // square in 6 bits.
    data().m_BlockedFigureSquares[0] = 12;
    EXPECT_EQ(Code(SH_DONTLETFIGUREUNBLOCK), ((((1u << 3) | (1u << 1)) << 7) + 12) * 2);
    // With the pawn flag the pawn counts: N = 4, ranks shift by one.
    params().m_bBlockedPawnFigures = 1;
    params().m_bBlockedListedAtRoot = 1;
    params().m_bBlockedFigureEff = 1;
    data().m_BlockedFigureSquares[0] = 20;
    EXPECT_EQ(Code(SH_DONTLETFIGUREUNBLOCK), ((1u << 4) | (1u << 2) | (1u << 4) | 1u) * 2);
}

// The parameters word follows every change: for each heuristic with a
// parameter field, changing the field changes the stored code once it is
// refreshed, and the setter stores the code of the new word.
TEST_F(HeuristicsCode, FollowsEveryChange)
{
    struct Row {
        uint32_t bit;
        void (*change)(TChessboard&, TSearchData&);
    };
    const Row rows[] = {
        {SH_KEEPKINGONTHEEDGE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bStrictKeepOnEdge = 1; }},
        {SH_KEEPKINGONTHEEDGE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bAlmostStrictKeepOnEdge = 1; }},
        {SH_KEEPKINGONTHEEDGE, [](TChessboard& b, TSearchData&) { b.m_wStateFlags |= 0x100; }},
        {SH_KEEPKINGONTHEEDGE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bIncludeCorner = 1; }},
        {SH_ONECOLORPLAYPOSSIBLE, [](TChessboard& b, TSearchData&) { b.m_nVetoMode = 3; }},
        {SH_ZUGZWANGTRIANGLES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nZugzwangTriangleA = -3; }},
        {SH_ZUGZWANGTRIANGLES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nZugzwangTriangleB = 7; }},
        {SH_KEEPKINGWITHINEXTEDGE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nRelaxOnCaptureCount = 2; }},
        {SH_KEEPKINGWITHINEXTEDGE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bStrictExtendedEdge = 1; }},
        {SH_DONTLETFIGUREUNBLOCK, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bBlockedFigureEff = 1; }},
        {SH_DONTLETFIGUREUNBLOCK, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bBlockedListedAtRoot = 1; }},
        {SH_AREKINGSNEAR, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bDynamicDlfu = 1; }},
        {SH_FINDFORCEDMATE, [](TChessboard&, TSearchData& d) { d.FindForcedMateLevel = 7; }},
        {SH_FINDFORCEDMATE, [](TChessboard&, TSearchData& d) { d.VerifyHeuristics = 1; }},
        {SH_FINDFORCEDMATE, [](TChessboard&, TSearchData& d) { d.m_bCustomHeuristics = 1; }},
        {SH_FINDFORCEDMATE, [](TChessboard&, TSearchData& d) { d.m_bPreliminaryPass = 1; }},
        {SH_SAVEQUEENROOK, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bSaveQueenRook = 1; }},
        {SH_SAVEQUEENROOK, [](TChessboard& b, TSearchData&) { b.m_wStateFlags |= 0x20; }},
        {SH_DONTLOSEANYFIGURES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nLoseNoFiguresLevel = 2; }},
        {SH_ASSERTBLACKKINGSURROUNDED, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bStrictSurrounded = 1; }},
        {SH_SINGLEQUEENMATE, [](TChessboard&, TSearchData& d) { d.m_nSingleQueenMode = 1; }},
        {SH_KEYWHITEFIGURE, [](TChessboard&, TSearchData& d) { d.m_HeuristicBytesA.m_nKeyWhiteFigureSquare = 12; }},
        {SH_CAPTUREKNIGHT, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bCaptureKnight = 1; }},
        {SH_KEEPKINGNEARCORNER, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nNearCornerDistance = 2; }},
    };
    for (const Row& row : rows) {
        TOwnedChessboard fresh;
        TSearchData& d = *SearchDataOf(*fresh);
        d.m_nSingleQueenMode = 0;
        SetSpecialHeuristics(*fresh, row.bit);
        const uint32_t before = fresh->m_nHeurParams;
        EXPECT_EQ(before, ComputeHeuristicsCode(*fresh));
        row.change(*fresh, d);
        RefreshHeuristicsCode(*fresh);
        EXPECT_NE(fresh->m_nHeurParams, before) << std::hex << row.bit;
        SetSpecialHeuristics(*fresh, row.bit | SH_AREKINGSNEAR);
        EXPECT_EQ(fresh->m_nHeurParams, ComputeHeuristicsCode(*fresh));
        SetSpecialHeuristics(*fresh, 0);
        EXPECT_EQ(fresh->m_nHeurParams, 0u);
    }
}

TEST(HeuristicsCodeNoData, PositionWithoutSearchDataReadsZeros)
{
    TOwnedChessboard board(false);
    board->m_nHeuristics = SH_SKIPWORSTWHITEMOVES;
    EXPECT_EQ(ComputeHeuristicsCode(*board), 1u);
}

}  // namespace
