// White's captures of black figures, on built positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/black/active_material.h"
#include "engine/black/vacated_square_tests.h"
#include "engine/black/white_capture_tests.h"
#include "engine/heuristics/special_heuristics.h"
#include "predicate_guard.h"
#include "square_rows.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(WhiteCaptureTests, PieceCapturesAFigure)
{
    const square_rows::TSquareRow rows[] = {
        {"8/8/8/8/3kr3/8/8/K3Q3 w - - 0 1", "e1", false, "the rook stands next to the black king"},
        {"8/8/8/8/2k1r3/8/8/K3Q3 w - - 0 1", "e1", true, "the rook is loose, the king two squares off"},
        {"k7/8/4r3/8/4q3/8/8/K3R3 w - - 0 1", "e1", true, "a rook takes a defended queen"},
        {"k7/8/8/8/3p4/4n3/8/K5B1 w - - 0 1", "g1", false, "a bishop takes a defended knight"},
        {"k7/8/8/8/8/8/8/K3Q3 w - - 0 1", "d4", false, "an empty square"},
        {"k7/8/8/8/8/2np4/3P4/K7 w - - 0 1", "d2", true, "the pawn takes the knight"},
        {"k7/8/8/8/8/2p5/1K6/8 w - - 0 1", "b2", false, "the king takes no pawn"},
        {"k7/8/8/8/8/2n5/1K6/8 w - - 0 1", "b2", true, "the king takes a loose knight"},
    };
    square_rows::ExpectSquareRows(rows, [](TChessboard& p, int s) { return CanWhitePieceCaptureBlackFigure(p, s); });
    // Only White's rooks capture while the sweeping-rook rule is on.
    TRootPosition root("8/8/8/8/2k1r3/8/8/K3Q3 w - - 0 1", 3);
    root.Board().m_nHeuristics = SH_SWEEPINGWHITEROOK;
    EXPECT_FALSE(CanWhitePieceCaptureBlackFigure(root.Board(), Sq("e1")));
}

TEST(WhiteCaptureTests, QueenOnLinesAndWinnableFigures)
{
    TRootPosition queens("k7/8/4r3/8/4q3/8/8/K3Q3 w - - 0 1", 3);
    EXPECT_TRUE(Guarded(queens.Board(), "queens", [&] { return FindBlackQueenOnLinesFromSquare(queens.Board(), Sq("e1")); }))
        << "the black queen first on the file, defended or not";
    struct TRow {
        const char* m_Fen;
        int m_nCount;
        const char* m_Square;
        int m_nFlag;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/4n3/8/K5B1 w - - 0 1", 1, "e3", 0, "a loose knight attacked by a bishop"},
        {"k7/8/8/8/8/4n3/3P4/K7 w - - 0 1", 1, "e3", 1, "a loose knight attacked by a pawn"},
        {"k7/8/8/8/3p4/4b3/8/K4N2 w - - 0 1", 0, "-", 0, "a defended bishop attacked by a knight"},
        {"k7/8/4r3/8/4q3/8/8/K3R3 w - - 0 1", 1, "e4", 1, "a defended queen attacked by a rook"},
        {"k7/8/4r3/8/4q3/8/8/K3Q3 w - - 0 1", 0, "-", 0, "a defended queen attacked only by the queen"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        uint8_t squares[16], flags[16];
        const int n = Guarded(p, row.m_Fen, [&] { return ListWinnableBlackFigures(p, squares, flags); });
        ASSERT_EQ(n, row.m_nCount) << row.m_Fen << ": " << row.m_Note;
        if (n == 1) {
            EXPECT_EQ(squares[0], Sq(row.m_Square)) << row.m_Fen;
            EXPECT_EQ(flags[0], row.m_nFlag) << row.m_Fen << ": " << row.m_Note;
        }
    }
}

// A square behind the white king on a black rook's line is attacked once
// the king's square is taken as empty; the position comes back unchanged.
TEST(WhiteCaptureTests, VacatedSquareTests)
{
    TRootPosition root("k7/8/8/8/8/8/8/r2K4 w - - 0 1", 3);
    TChessboard& p = root.Board();
    const int king = Sq("d1");
    uint8_t found = 0;
    EXPECT_FALSE(FindBlackAttackerWithVacatedSquare(p, 5, 0, &found, Sq("h8"))) << "the king shields f1";
    EXPECT_TRUE(Guarded(p, "find", [&] { return FindBlackAttackerWithVacatedSquare(p, 5, 0, &found, king); }));
    EXPECT_EQ(found & 0x3F, Sq("a1"));
    EXPECT_TRUE(Guarded(p, "ignoring king", [&] { return IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(p, 5, 0, king); }));
    EXPECT_FALSE(IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(p, 1, 6, king)) << "b7: only the black king";
}

// Black's acting figures without the pawns: 0 with king and pawns only.
TEST(WhiteCaptureTests, BlackActiveFigureMaterial)
{
    TRootPosition pawns("4k3/pp6/8/8/8/8/8/K7 w - - 0 1", 3);
    EXPECT_EQ(BlackActiveFigureMaterial(pawns.Board()), 0);
    TRootPosition figures("b3k3/p2r4/8/8/8/8/8/K5Q1 w - - 0 1", 3);
    EXPECT_EQ(BlackActiveFigureMaterial(figures.Board()), BlackActiveMaterial(figures.Board()) - 1);
}
