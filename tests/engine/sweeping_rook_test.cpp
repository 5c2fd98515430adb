// The sweeping-rook decision and the nearly trapped black heavy pieces, by
// tables of positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/forced_mate_decision.h"
#include "engine/predicates/sweeping_rook.h"
#include "predicate_guard.h"
#include "square_rows.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

using square_rows::TSquareRow;

TEST(SweepingRook, PinningBlackPieceOnKingLine)
{
    const TSquareRow rows[] = {
        {"k7/8/8/n7/8/8/8/R3K3 w - - 0 1", "a1", true, "a knight cannot move along the file"},
        {"k7/8/8/r7/8/8/8/R3K3 w - - 0 1", "a1", false, "a rook can"},
        {"k7/p7/8/n7/8/8/8/R3K3 w - - 0 1", "a1", false, "two men between"},
        {"7k/8/5r2/8/8/2B5/8/4K3 w - - 0 1", "c3", true, "a rook cannot move along the diagonal"},
        {"7k/8/5q2/8/8/2B5/8/4K3 w - - 0 1", "c3", false, "a queen can"},
    };
    square_rows::ExpectSquareRows(rows, IsPinningBlackPieceOnKingLine);
}

TEST(SweepingRook, SweepingRookCaseTable)
{
    struct TRow {
        const char* m_Fen;
        int m_nDepth;   // moves of the stipulation: plies at the root 2n + 3
        bool m_bAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/7R/8/3k4/8/1p2K3/8/8 w - - 0 1", 6, true, "a lone rook, a black pawn, nothing on the first rank"},
        {"8/8/8/3k4/8/1p2K3/8/7R w - - 0 1", 6, true, "the rook on the first rank itself"},
        {"8/8/8/3k4/8/1p2K3/8/7R w - - 0 1", 5, false, "13 plies at the root"},
        {"8/7R/8/3k4/6B1/1p2K3/8/8 w - - 0 1", 6, false, "a bishop that pins nothing"},
        {"8/7R/8/3k4/8/4K3/8/8 w - - 0 1", 6, false, "no black pawn"},
        {"8/7R/8/3k4/8/1p2K3/8/1n6 w - - 0 1", 6, false, "a black knight on the first rank"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, row.m_nDepth);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsSweepingWhiteRookCase(p); }), row.m_bAnswer)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(SweepingRook, UnrammedPawnsAndTrappedRook)
{
    struct TCountRow {
        const char* m_Fen;
        int m_nCount;
        const char* m_Note;
    };
    const TCountRow counts[] = {
        {"7k/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 0, "e4 rammed with nothing to take"},
        {"7k/8/8/3pp3/4P3/8/8/4K3 w - - 0 1", 1, "e4 rammed but takes on d5"},
        {"7k/8/8/4n3/4P3/8/8/4K3 w - - 0 1", 1, "a knight in front does not ram"},
    };
    for (const TCountRow& row : counts) {
        TRootPosition root(row.m_Fen, 3);
        EXPECT_EQ(CountUnrammedWhitePawns(root.Board()), row.m_nCount) << row.m_Fen << ": " << row.m_Note;
    }
    const TSquareRow rows[] = {
        {"rn5k/8/8/8/8/7q/8/4K3 w - - 0 1", "a8", true, "one rook and one queen, only the a-file open"},
        {"r6k/8/8/8/8/7q/8/4K3 w - - 0 1", "a8", false, "no black piece next to the rook"},
    };
    square_rows::ExpectSquareRows(rows, IsBlackRookNearlyTrapped);
    TRootPosition root("rn5k/8/8/8/8/7q/8/4K3 w - - 0 1", 3);
    EXPECT_TRUE(Guarded(root.Board(), "heavy", [&] { return IsBlackHeavyPieceNearlyTrapped(root.Board()); }));
}

}  // namespace
