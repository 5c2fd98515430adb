// The decision whether and how the forced-mate search runs, and the material
// patterns of the heuristics selection, by tables of positions: the level
// set-up, the corner limit of the bishop and rook-pawn ending, the cases
// that verify the heuristics, the fixed patterns and the level estimate.
// Every call is guarded (the position comes back byte for byte).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/forced_mate_decision.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(ForcedMateDecision, SetupForcedMateLevelsTable)
{
    // A queen and a bare black king make a loose net (the king exposed); a
    // lone rook does not.
    const char* loose = "7k/8/8/8/8/8/8/Q3K3 w - - 0 1";
    const char* tight = "7k/8/8/8/8/8/8/R3K3 w - - 0 1";
    struct TRow {
        const char* m_Fen;
        uint16_t m_nWord;
        int m_nStart;
        int m_nSteps;
        const char* m_Note;
    };
    const TRow rows[] = {
        {loose, 0, 2, 0, "no steps: CheckOnly"},
        {loose, 1, 2, 0, "one is no step either"},
        {loose, 2, 3, 1, "S - 1 = 1 is not above 1 and H = 0"},
        {loose, 3, 3, 3, "S - 1 = 2 is above 1: S steps"},
        {loose, 4, 3, 3, "four steps from #1 cut to three"},
        {loose, 9, 3, 6, "start + steps never above 9"},
        {tight, 2, 2, 1, "a tight net starts at CheckOnly"},
        {tight, 0x0205, 4, 5, "H = 2 raises the start, and with H the steps are S"},
        {tight, 0x0702, 9, 0, "a start of 9 leaves no steps"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        TSearchData& data = *SearchDataOf(p);
        data.VerifyHeuristics = 1;
        Guarded(p, row.m_Fen, [&] {
            SetupForcedMateLevels(p, row.m_nWord);
            return 0;
        });
        EXPECT_EQ(data.FindForcedMateLevel, row.m_nStart) << row.m_nWord << ": " << row.m_Note;
        EXPECT_EQ(data.m_nInitialForcedMateLevel, row.m_nStart) << row.m_nWord << ": " << row.m_Note;
        EXPECT_EQ(data.m_nForcedMateExtension, row.m_nSteps) << row.m_nWord << ": " << row.m_Note;
        EXPECT_EQ(data.VerifyHeuristics, -1);
        EXPECT_EQ(data.m_bForcedMateExtraStage, 1);
    }
}

TEST(ForcedMateDecision, KeepKingNearCornerLimitTable)
{
    struct TRow {
        const char* m_Fen;
        int m_nLimit;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/p7/8/2B1K3 w - - 0 1", 1, "a8: s = 0"},
        {"8/1k6/8/8/8/p7/8/2B1K3 w - - 0 1", 3, "b7: s = 2"},
        {"8/8/1k6/8/8/p7/8/2B1K3 w - - 0 1", 3, "b6: s = 3 gives 3, not 4"},
        {"8/8/2k5/8/8/p7/8/2B1K3 w - - 0 1", 5, "c6: s = 4"},
        {"8/8/8/3k4/8/p7/8/2B1K3 w - - 0 1", 7, "d5: s = 6"},
        {"8/8/2k5/p7/8/p7/8/B1B1K3 w - - 0 1", 5, "two bishops on one colour, pawns on a5 and a3"},
        {"8/8/2k5/8/8/p7/8/1BB1K3 w - - 0 1", 0, "bishops on both colours"},
        {"8/8/2k5/8/7p/p7/8/2B1K3 w - - 0 1", 0, "pawns on the a- and h-files"},
        {"8/8/2k5/8/8/1p6/8/2B1K3 w - - 0 1", 0, "a pawn off the edge files"},
        {"8/8/2k5/8/8/p7/8/2BNK3 w - - 0 1", 0, "a white knight too"},
        {"8/8/2k5/8/8/8/8/2B1K3 w - - 0 1", 0, "no black pawn"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return GetKeepKingNearCornerLimit(p); }), row.m_nLimit)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(ForcedMateDecision, VerifyHeuristicsCaseTable)
{
    struct TRow {
        const char* m_Fen;
        int16_t m_nWhite;
        int16_t m_nBlack;
        uint8_t m_nFree;
        bool m_bAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/8/8/4k3/8/8/8/QR2K3 w - - 0 1", 14, 14, 2, true, "queen and rook, material level"},
        {"8/8/8/4k3/8/8/8/QR2K3 w - - 0 1", 15, 14, 2, false, "White ahead in material"},
        {"8/8/8/4k3/8/8/8/QR2K3 w - - 0 1", 14, 14, 4, false, "four free squares"},
        {"4k3/8/8/8/8/8/8/QR2K3 w - - 0 1", 14, 14, 2, false, "the black king on the edge"},
        {"8/8/8/4k3/8/8/8/QRB1K3 w - - 0 1", 17, 20, 1, false, "three active pieces"},
        {"8/8/8/4k3/8/1p6/1P6/BRQ1K3 w - - 0 1", 17, 20, 1, true, "the bishop walled in by its stopped pawn"},
        {"8/8/8/4k3/8/8/8/Q3K3 w - - 0 1", 9, 20, 1, false, "a lone queen without a pawn near the king"},
        {"8/8/8/4k3/3P4/8/8/Q3K3 w - - 0 1", 10, 20, 1, true, "a lone queen with a pawn near the king"},
        {"8/8/8/4k3/3P4/8/8/Q3K3 w - - 0 1", 10, 20, 2, false, "with two free squares one piece is too few"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen,
                          [&] { return IsVerifyHeuristicsCase(p, row.m_nWhite, row.m_nBlack, row.m_nFree); }),
                  row.m_bAnswer)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(ForcedMateDecision, ChooseForcedMateSettingTable)
{
    struct TRow {
        const char* m_Fen;
        uint16_t m_nSetting;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4r2k/r7/8/8/8/8/8/1N2K3 w - - 0 1", 4, "Black ahead with two rooks and White in check: pattern 2, plus 2"},
        {"k7/8/8/7K/3RRBNN/8/qrr5/8 w - - 0 1", 3,
         "two rooks and three minor pieces against as much, none next to the king: pattern 1"},
        {"7k/8/pppppp2/8/2K5/7r/R6q/1BNQ4 w - - 0 1", 3,
         "a cornered king alone within three squares, White with a queen and three pieces: pattern 1"},
        {"7k/8/8/8/8/8/8/Q3K3 w - - 0 1", 0, "White far ahead: no forced-mate search"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        const int16_t white = WhiteMaterialValue(p), black = BlackMaterialValue(p);
        const uint8_t free = static_cast<uint8_t>(CountBlackKingFreeSquaresLifted(p));
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return ChooseForcedMateSetting(p, white, black, free); }),
                  row.m_nSetting)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(ForcedMateDecision, PatternsAndEstimates)
{
    {
        // The cornered king with a queen and only two more white pieces.
        TRootPosition root("7k/8/pppppp2/8/2K5/7r/R6q/1B1Q4 w - - 0 1", 3);
        TChessboard& p = root.Board();
        const int16_t white = WhiteMaterialValue(p), black = BlackMaterialValue(p);
        EXPECT_EQ(Guarded(p, "corner", [&] { return MatchForcedMatePatterns(p, white, black, 2); }), 0);
    }
    {
        // b2 may step to b1; g2 is stopped by the rook and has nothing to take.
        TRootPosition root("4k3/8/8/8/8/8/1p4p1/4K1R1 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, "adjust", [&] { return AdjustBlackEstimateForPromotion(p, 10); }), 12);
    }
    {
        TRootPosition root("k7/2Q5/8/8/8/8/8/4K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        TSquareSet region;
        region.Clear();
        Guarded(p, "flood", [&] {
            FloodBlackKingRegion(p, Sq("a8"), region);
            return 0;
        });
        EXPECT_EQ(region.m_nCount, 0) << "every square next to a8 is covered";
        EXPECT_EQ(Guarded(p, "around", [&] { return CountPiecesAroundBlackKing(p, 1); }), 0);
    }
    {
        TRootPosition root("8/8/8/8/8/8/8/n3K2k w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(FindApproachSquare(p, Sq("a1"), Sq("c2")), Sq("c2")) << "a knight two files and a rank away";
    }
    {
        TRootPosition root("4K2k/8/8/8/8/8/8/r7 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(FindApproachSquare(p, Sq("a1"), Sq("h2")), Sq("h1")) << "a rook walks the first rank";
    }
    {
        TRootPosition root("k7/8/8/8/8/8/8/R3K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_FALSE(Guarded(p, "room", [&] { return HasRoomForForcedMateSearch(p, Sq("a1")); }))
            << "a rook on the king's file, few men on the board";
    }
    {
        TRootPosition root("8/8/4k3/8/8/8/PP6/R3K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, "estimate", [&] { return EstimateForcedMateLevel(p, 10, 30, false); }), 3);
    }
    {
        TRootPosition root("8/8/4k3/8/8/8/8/B3K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, "estimate", [&] { return EstimateForcedMateLevel(p, 3, 0, false); }), 2)
            << "no queen, no rook and no pawn to promote";
    }
}

TEST(SelectionPatterns, QueenAgainstRookAndPawns)
{
    struct TRow {
        const char* m_Fen;
        uint16_t m_nPlies;
        int m_nAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/2rn4/4p2Q/4K3 w - - 0 1", 61, 0, "a rook and a knight: neither a bishop nor two knights"},
        {"k7/8/8/8/8/2rnn3/4p2Q/4K3 w - - 0 1", 50, 0, "two knights with 50 plies left"},
        {"k7/8/8/8/8/2rnn3/4p2Q/4K3 w - - 0 1", 51, 1, "two knights with 51 plies left"},
        {"k7/8/8/8/8/2rb4/4p2Q/4K3 w - - 0 1", 3, 1, "a rook and a bishop"},
        {"8/1k6/8/8/8/2rb4/4p2Q/4K3 w - - 0 1", 3, 0, "the black king off the edge"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        p.m_nMoves = row.m_nPlies;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsQueenVersusRookAndPawnsEnding(p); }), row.m_nAnswer)
            << row.m_Note;
    }
}

TEST(SelectionPatterns, SmallTests)
{
    {
        TRootPosition root("7k/8/8/8/8/8/8/R3K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, "no queen", [&] { return RemoveWhiteQueen(p); }), NoSquare);
    }
    {
        TRootPosition root("7k/8/8/8/8/8/8/3QK3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(RemoveWhiteQueen(p), Sq("d1"));
        EXPECT_EQ(p.m_nWhiteQueens, 0);
        EXPECT_EQ(p.m_Squares[Sq("d1")], 0);
    }
    {
        // Queen, rook and bishop: three pieces are not more than three.
        TRootPosition root("8/6k1/8/5Q2/8/8/8/RB2K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_FALSE(Guarded(p, "cramped", [&] { return IsBlackKingCrampedNextToEdge(p); }));
    }
    {
        TRootPosition root("7k/6p1/8/8/3B4/8/8/4K3 w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_TRUE(Guarded(p, "diagonal", [&] { return IsWhiteDiagonalPieceOnBlackKingDiagonal(p); }));
        EXPECT_EQ(Guarded(p, "neighbours", [&] { return CountNeighboursAttackedByWhite(p, 7, 7); }), 1);
    }
}

}  // namespace
