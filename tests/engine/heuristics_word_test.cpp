#include "engine/heuristics/heuristics_word.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/chessboard.h"
#include "engine/runtime/search_data.h"

namespace {

// A position with its own search data; the dynamic-DLFU flag is set so that
// the texts carry no suffix unless a case asks for it.
struct HeuristicsText : ::testing::Test {
    TOwnedChessboard board;
    TSearchData& data() { return *SearchDataOf(*board); }
    THeuristicParams& params() { return data().m_HeuristicParams; }
    void SetUp() override { params().m_bDynamicDlfu = 1; }
    std::string Text(uint32_t word, bool quick = false, TProblemHeuristicValues problem = {})
    {
        board->m_nHeuristics = word;
        return GetSpecialHeuristicsText(board.get(), quick, problem);
    }
};

TEST(HeuristicName, EveryBitHasItsNameAndOthersReadDots)
{
    const char* const expected[32] = {
        "SH_AREKINGSNEAR", "SH_SWEEPINGWHITEROOK", "SH_KEEPKINGONTHEEDGE", "SH_ONECOLORPLAYPOSSIBLE",
        "SH_ZUGZWANGTRIANGLES", "SH_DONTLEAVEMAINDIAGONAL", "SH_KEEPKINGWITHINEXTEDGE", "SH_DONTLETFIGUREUNBLOCK",
        "...", "SH_FINDFORCEDMATE", "SH_DONTRECEDEBLACKKING", "SH_DONTLETPROMOTEDQUEENMOVE",
        "SH_KEYLINE", "SH_KEYDIAGONAL", "SH_SAVEQUEEN/ROOK", "SH_DONTLOSEANYFIGURES",
        "SH_DONTLETBLACKQUEENCHECKTWICE", "SH_USEBLOCKBLACKPAWNSLEVEL", "SH_KEYSQUARE", "SH_ASSERTBLACKKINGSURROUNDED",
        "SH_SINGLEQUEENMATE", "SH_3MOVESTOMATE", "SH_KEYWHITEFIGURE", "SH_CAPTUREKNIGHT",
        "SH_SKIPWORSTWHITEMOVES", "SH_DONTLETPROMOTEDFIGUREMOVE", "SH_KEEPKINGNEARCORNER", "SH_SEASNAKE",
        "...", "...", "SH_REDUCTIONTOGLOBREGPOS", "SH_ZUGZWANG"};
    for (int bit = 0; bit < 32; ++bit)
        EXPECT_STREQ(GetSpecialHeuristicName(uint32_t{1} << bit), expected[bit]) << bit;
    for (uint32_t value : {0x100u, 0x10000000u, 0x20000000u, 0u, 0x3u, 0xFFFFFFFFu})
        EXPECT_STREQ(GetSpecialHeuristicName(value), "...") << std::hex << value;
    EXPECT_STREQ(GetSpecialHeuristicName(SH_SAVEQUEENROOK), "SH_SAVEQUEEN/ROOK");
}

TEST(HeuristicName, SquareText)
{
    EXPECT_EQ(SquareToString(0), "A1");
    EXPECT_EQ(SquareToString(63), "H8");
    EXPECT_EQ(SquareToString(28), "E4");
    EXPECT_EQ(SquareToString(64, "none"), "none");
    EXPECT_EQ(SquareToString(255), "");
    EXPECT_EQ(SquareToString(-1, "x"), "x");
}

TEST(HeuristicName, SplitRunsFromBitZeroUp)
{
    std::set<uint32_t> bits{7, 9};
    SplitSpecialHeuristics(0x80000101u, bits);
    EXPECT_EQ(bits, (std::set<uint32_t>{0x1, 0x100, 0x80000000u}));
    SplitSpecialHeuristics(0, bits);
    EXPECT_TRUE(bits.empty());
}

TEST_F(HeuristicsText, NamesInBitOrder)
{
    EXPECT_EQ(Text(0x80000001u), "SH_AREKINGSNEAR, SH_ZUGZWANG");
    EXPECT_EQ(Text(0x10000100u), "..., ...");
    EXPECT_EQ(Text(0), "");
}

TEST_F(HeuristicsText, KeepKingOnTheEdge)
{
    params().m_bStrictKeepOnEdge = 1;
    EXPECT_EQ(Text(SH_KEEPKINGONTHEEDGE), "SH_DONTLETKINGMOVE");
    params().m_bAlmostStrictKeepOnEdge = 1;
    EXPECT_EQ(Text(SH_KEEPKINGONTHEEDGE), "SH_DONTLETKINGMOVE(excptns)");
    params().m_bAlmostStrictKeepOnEdge = 0;
    params().m_bIncludeCorner = 1;
    EXPECT_EQ(Text(SH_KEEPKINGONTHEEDGE), "SH_KEEPKINGONTHEEDGE(STRICT,incl.corner)");
    params().m_bIncludeCorner = 0;
    params().m_nRelaxOnCaptureCount = 2;
    EXPECT_EQ(Text(SH_KEEPKINGONTHEEDGE), "SH_KEEPKINGONTHEEDGE(STRICT,C2f)");
    params().m_bExtendedEdgeOnly = 1;
    EXPECT_EQ(Text(SH_KEEPKINGONTHEEDGE), "SH_DONTLETKINGMOVE");
    // The relaxation values, without the corner part, with "strict" of the
    // extended edge at the end.
    params().m_bExtendedEdgeOnly = 0;
    params().m_bStrictKeepOnEdge = 0;
    params().m_bCaptureIncludesPawns = 1;
    params().m_bRelaxOnAdvancedPawn = 1;
    params().m_bIncludeCorner = 1;
    params().m_bStrictExtendedEdge = 1;
    data().m_HeuristicBytesB.m_nPliesK = 3;
    data().m_HeuristicBytesB.m_nDerivedPlies = 9;
    EXPECT_EQ(Text(SH_KEEPKINGONTHEEDGE), "SH_KEEPKINGONTHEEDGE(incl.corner,C2,A,D3,M9,strict)");
    EXPECT_EQ(Text(SH_KEEPKINGWITHINEXTEDGE), "SH_KEEPKINGWITHINEXTEDGE(C2,A,D3,M9,incl.corner,strict)");
}

TEST_F(HeuristicsText, ExtendedEdgeDeferredCheck)
{
    data().m_HeuristicBytesB.m_nPliesK = 3;
    data().m_HeuristicBytesB.m_nDerivedPlies = 9;
    EXPECT_EQ(Text(SH_KEEPKINGWITHINEXTEDGE), "SH_KEEPKINGWITHINEXTEDGE(D3,M9)");
}

TEST_F(HeuristicsText, BlockedFigures)
{
    data().m_nBlockedFigures = 2;
    data().m_BlockedFigureSquares[0] = 28;  // e4
    data().m_BlockedFigureSquares[1] = 55;  // h7
    params().m_bBlockedFigureEff = 1;
    EXPECT_EQ(Text(SH_DONTLETFIGUREUNBLOCK), "SH_DONTLETFIGUREUNBLOCK(EFF,E4,H7)");
    params().m_bBlockedFigureEff = 0;
    EXPECT_EQ(Text(SH_DONTLETFIGUREUNBLOCK), "SH_DONTLETFIGUREUNBLOCK(E4,H7)");
    data().m_BlockedFigureSquares[0] = 200;  // an empty slot keeps its comma
    EXPECT_EQ(Text(SH_DONTLETFIGUREUNBLOCK), "SH_DONTLETFIGUREUNBLOCK(,H7)");
    data().m_nBlockedFigures = 0;
    EXPECT_EQ(Text(SH_DONTLETFIGUREUNBLOCK), "SH_DONTLETFIGUREUNBLOCK");
}

TEST_F(HeuristicsText, ForcedMate)
{
    data().FindForcedMateLevel = 5;
    data().VerifyHeuristics = 1;
    data().m_bPreliminaryPass = 1;
    EXPECT_EQ(Text(SH_FINDFORCEDMATE), "SH_FINDFORCEDMATE(#2-WithOtherHeuristics-Preliminary)");
    data().VerifyHeuristics = -1;
    EXPECT_EQ(Text(SH_FINDFORCEDMATE), "SH_FINDFORCEDMATE(#2-Preliminary)");
    data().m_bPreliminaryPass = 0;
    data().m_bCustomHeuristics = 1;
    EXPECT_EQ(Text(SH_FINDFORCEDMATE), "SH_FINDFORCEDMATE(#2-Custom)");
    data().m_bCustomHeuristics = 0;
    const char* const levels[] = {"", "", "CheckOnly", "#1", "#1+", "#2", "#2+", "#3", "#4", "#5", ""};
    for (int level = 0; level <= 10; ++level) {
        data().FindForcedMateLevel = level;
        const std::string p = levels[level];
        EXPECT_EQ(Text(SH_FINDFORCEDMATE), p.empty() ? "SH_FINDFORCEDMATE" : "SH_FINDFORCEDMATE(" + p + ")");
    }
}

TEST_F(HeuristicsText, SmallParameterTexts)
{
    struct Row {
        uint32_t bit;
        void (*set)(TChessboard&, TSearchData&);
        const char* text;
    };
    const Row rows[] = {
        {SH_ONECOLORPLAYPOSSIBLE, [](TChessboard& b, TSearchData&) { b.m_nVetoMode = 0xF1; }, "SH_ONECOLORPLAYPOSSIBLE(WhiteSquaresOnly)"},
        {SH_ONECOLORPLAYPOSSIBLE, [](TChessboard& b, TSearchData&) { b.m_nVetoMode = 2; }, "SH_ONECOLORPLAYPOSSIBLE(BlackSquaresOnly)"},
        {SH_ONECOLORPLAYPOSSIBLE, [](TChessboard& b, TSearchData&) { b.m_nVetoMode = 3; }, "SH_ONECOLORPLAYPOSSIBLE(SeparatedBlackBishop)"},
        {SH_ONECOLORPLAYPOSSIBLE, [](TChessboard& b, TSearchData&) { b.m_nVetoMode = 4; }, "SH_ONECOLORPLAYPOSSIBLE"},
        {SH_DONTLEAVEMAINDIAGONAL, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nMainDiagonalSquare = 9; }, "SH_DONTLEAVEMAINDIAGONAL(B2)"},
        {SH_DONTLEAVEMAINDIAGONAL, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nMainDiagonalSquare = 255; }, "SH_DONTLEAVEMAINDIAGONAL"},
        {SH_DONTLETPROMOTEDQUEENMOVE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bStrictPromotedPiece = 1; }, "SH_DONTLETPROMOTEDQUEENMOVE(strict)"},
        {SH_DONTLETPROMOTEDFIGUREMOVE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bStrictPromotedPiece = 1; }, "SH_DONTLETPROMOTEDFIGUREMOVE(strict)"},
        {SH_DONTLOSEANYFIGURES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nLoseNoFiguresLevel = 0; }, "SH_DONTLOSEANYFIGURES"},
        {SH_DONTLOSEANYFIGURES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nLoseNoFiguresLevel = 1; }, "SH_DONTLOSEANYFIGURES(incl.pawns)"},
        {SH_DONTLOSEANYFIGURES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nLoseNoFiguresLevel = 3; }, "SH_DONTLOSEANYFIGURES(incl.pawnsBeforePromo)"},
        {SH_KEYSQUARE, [](TChessboard&, TSearchData& d) { d.m_HeuristicBytesA.m_nKeySquare = 63; }, "SH_KEYSQUARE(H8)"},
        {SH_ASSERTBLACKKINGSURROUNDED, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_bStrictSurrounded = 1; }, "SH_ASSERTBLACKKINGSURROUNDED(strict)"},
        {SH_KEYWHITEFIGURE, [](TChessboard&, TSearchData& d) { d.m_HeuristicBytesA.m_nKeyWhiteFigureSquare = 2; }, "SH_KEYWHITEFIGURE(C1)"},
        {SH_KEEPKINGNEARCORNER, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nNearCornerDistance = 3; }, "SH_KEEPKINGNEARCORNER(3S)"},
        {SH_KEEPKINGNEARCORNER, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nNearCornerDistance = -2; }, "SH_KEEPKINGNEARCORNER(2M)"},
        {SH_KEEPKINGNEARCORNER, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nNearCornerDistance = 0; }, "SH_KEEPKINGNEARCORNER(0M)"},
        {SH_SEASNAKE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_SeaSnakeSquares[0] = 8; d.m_HeuristicParams.m_SeaSnakeSquares[1] = 17; d.m_HeuristicParams.m_nSeaSnakeKind = 2; }, "SH_SEASNAKE(A2,B3,2)"},
        {SH_SEASNAKE, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_SeaSnakeSquares[0] = 8; d.m_HeuristicParams.m_SeaSnakeSquares[1] = 17; d.m_HeuristicParams.m_nSeaSnakeKind = -1; }, "SH_SEASNAKE(A2,B3)"},
        {SH_ZUGZWANGTRIANGLES, [](TChessboard&, TSearchData& d) { d.m_HeuristicParams.m_nZugzwangTriangleA = 5; }, "SH_ZUGZWANGTRIANGLES"},
    };
    for (const Row& row : rows) {
        TOwnedChessboard fresh;
        SearchDataOf(*fresh)->m_HeuristicParams.m_bDynamicDlfu = 1;
        row.set(*fresh, *SearchDataOf(*fresh));
        fresh->m_nHeuristics = row.bit;
        EXPECT_EQ(GetSpecialHeuristicsText(fresh.get(), false, {}), row.text);
    }
}

TEST_F(HeuristicsText, ProblemValues)
{
    TProblemHeuristicValues problem;
    problem.m_nKeyLine = 7;
    problem.m_nKeyDiagonal = 63 << 8;  // a1-h8
    EXPECT_EQ(Text(SH_KEYLINE | SH_KEYDIAGONAL, false, problem), "SH_KEYLINE(H), SH_KEYDIAGONAL(A1-H8)");
    problem.m_nKeyLine = 255;  // written as it is: the character below "A"
    EXPECT_EQ(Text(SH_KEYLINE, false, problem), "SH_KEYLINE(@)");
}

TEST_F(HeuristicsText, QuickModeAndDynamicSuffix)
{
    EXPECT_EQ(Text(SH_AREKINGSNEAR, true), "SH_AREKINGSNEAR,  QuickMode");
    EXPECT_EQ(Text(0, true), " QuickMode");
    TProblemHeuristicValues safe;
    safe.m_bSafeMode = 1;
    EXPECT_EQ(Text(SH_AREKINGSNEAR, true, safe), "SH_AREKINGSNEAR");
    board->m_nPass = 2;
    EXPECT_EQ(Text(SH_AREKINGSNEAR, true), "SH_AREKINGSNEAR");
    params().m_bDynamicDlfu = 0;
    EXPECT_EQ(Text(0), " (CannotApplyDLFUDynamically)");
    board->m_nPass = 1;
    EXPECT_EQ(Text(SH_AREKINGSNEAR, true), "SH_AREKINGSNEAR,  QuickMode (CannotApplyDLFUDynamically)");
}

TEST(HeuristicsParams, MissingPositionGivesEmptyText)
{
    EXPECT_EQ(GetSpecialHeuristicParams(SH_KEYLINE, nullptr), "");
    EXPECT_EQ(GetSpecialHeuristicsText(nullptr, true), "");
}

}  // namespace
