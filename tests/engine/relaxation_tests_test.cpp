// The small tests of the heuristics selection and relaxation, by tables.
#include <gtest/gtest.h>

#include <cstring>

#include "board/perft.h"
#include "engine/predicates/relaxation_tests.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "predicate_guard.h"
#include "square_rows.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(RelaxationTests, ConvergingBlackLinePieces)
{
    const square_rows::TSquareRow rows[] = {
        {"7k/8/8/8/K6r/8/8/8 w - - 0 1", "a4", false, "a rook from the east: no square beyond a4"},
        {"3r3k/8/8/8/8/8/8/K2q4 w - - 0 1", "d4", false, "rook and queen on one file: one line"},
        {"3r3k/6b1/8/8/8/8/8/K7 w - - 0 1", "d4", true, "a rook on the file and a bishop on a diagonal"},
        {"3r3k/8/8/8/8/8/8/K7 w - - 0 1", "d4", false, "one line piece"},
        {"3r3k/6b1/8/8/3p4/8/8/K7 w - - 0 1", "d4", false, "a black man on the square"},
    };
    square_rows::ExpectSquareRows(rows, [](TChessboard& p, int s) {
        return HasConvergingBlackLinePieces(p, static_cast<uint16_t>(s << 8));
    });
}

TEST(RelaxationTests, ControlNearTheBlackKing)
{
    {
        TRootPosition root("4k3/r7/8/8/8/8/8/7K w - - 0 1", 3);
        EXPECT_TRUE(CompareControlNearBlackKing(root.Board(), Sq("a7"), Sq("d7")))
            << "no white piece but the king counts";
    }
    {
        TRootPosition root("4k3/r7/8/8/8/8/8/3R3K w - - 0 1", 3);
        EXPECT_FALSE(CompareControlNearBlackKing(root.Board(), Sq("a7"), Sq("d7"))) << "a white rook on d1";
    }
    {
        TRootPosition root("4k3/1b6/q7/8/8/8/8/7K w - - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_TRUE(IsBlackBishopDiagonallyAdjacent(p, 0, 7)) << "b7 next to a8";
        EXPECT_FALSE(IsBlackBishopDiagonallyAdjacent(p, 1, 6)) << "a queen on a6 is no bishop";
    }
}

TEST(RelaxationTests, BlockedFigureTouch)
{
    TRootPosition root("4k3/8/5n2/8/8/8/8/7K w - - 0 1", 3);
    TChessboard& p = root.Board();
    TSearchData& data = *SearchDataOf(p);
    data.m_nBlockedFigures = 0;
    EXPECT_FALSE(IsSquareTouchedByBlockedFigure(p, Sq("e8"))) << "nothing recorded";
    data.m_nBlockedFigures = 1;
    data.m_BlockedFigureSquares[0] = static_cast<uint8_t>(Sq("f6"));
    EXPECT_TRUE(IsSquareTouchedByBlockedFigure(p, Sq("e8"))) << "the knight on f6 reaches e8";
    EXPECT_FALSE(IsSquareTouchedByBlockedFigure(p, Sq("f7"))) << "a knight does not touch its neighbours";
    data.m_BlockedFigureSquares[0] = NoSquare;
    EXPECT_FALSE(IsSquareTouchedByBlockedFigure(p, Sq("e8"))) << "a square byte of 255 is no figure";
}

TEST(RelaxationTests, SurroundedKingRuleTable)
{
    struct TRow {
        const char* m_Fen;
        bool m_bAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/8/3ppp2/3pkp2/8/3B4/8/Q3K3 w - - 0 1", true, "queen and bishop, the king walled in"},
        {"8/8/8/4k3/8/8/8/Q3K3 w - - 0 1", false, "a lone queen"},
        {"8/8/8/4k3/8/3B4/8/Q3K3 w - - 0 1", false, "queen and bishop, the king free"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return ShouldAssertBlackKingSurrounded(p); }), row.m_bAnswer)
            << row.m_Fen << ": " << row.m_Note;
    }
}

// One White unit besides the king marks the problem's first pass as a later
// one, unless a heuristic that shapes such endings is on; the board is left
// alone and nothing is marked otherwise.
TEST(RelaxationTests, SingleWhiteUnitEnding)
{
    struct TRow {
        const char* m_Fen;
        uint32_t m_nHeuristics;
        int m_nAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 0, 1, "king and rook against a bare king"},
        {"8/1q6/2n5/4k3/8/8/8/R3K3 w - - 0 1", 0, 1, "king and rook against queen and knight"},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 0, 1, "a single pawn counts as the unit"},
        {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", 0, 0, "kings only: no unit"},
        {"8/8/8/4k3/8/8/4P3/R3K3 w - - 0 1", 0, 0, "rook and pawn: two units"},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", SH_DONTLETFIGUREUNBLOCK, 0, "blocked-figure heuristic on"},
        {"8/8/8/4k3/8/8/8/Q3K3 w - - 0 1", SH_SINGLEQUEENMATE, 0, "single-queen heuristic on"},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", SH_REDUCTIONTOGLOBREGPOS, 0, "register reduction on"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        TChessProblem problem;
        TChessProblem* const own = p.m_pProblem;
        p.m_pProblem = &problem;
        p.m_nHeuristics = row.m_nHeuristics;
        uint8_t before[64];
        std::memcpy(before, p.m_Squares, 64);
        EXPECT_EQ(MarkSingleWhiteUnitEnding(p), row.m_nAnswer) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(problem.m_bFirstPassAsLater, row.m_nAnswer) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(std::memcmp(before, p.m_Squares, 64), 0) << row.m_Note;
        p.m_pProblem = own;
    }
}

}  // namespace
