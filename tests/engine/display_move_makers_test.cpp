// The makers of shown moves: the move and its checks as the board needs
// them, without the search's follow-ups or Black's material rules.
#include <gtest/gtest.h>

#include <string>

#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::FromUci;
using solve_support::MakeProblem;

// White's mating move with one ply left: no ply remains, the mating piece
// gives check, and the heuristics words and the register coverage stay.
TEST(DisplayMoveMakers, MatingMoveWithOnePlyLeft)
{
    struct Row {
        const char* m_Fen;
        const char* m_Move;
        int m_nChecker;
    };
    const Row rows[] = {
        {"k7/8/1K6/8/8/8/8/2R5 w", "c1c8", 58},
        {"k7/8/1K6/8/8/8/1Q6/3R4 w", "b2b7", 49},
        {"7k/8/7N/8/8/8/8/K6R w", "h6f7", 64},  // the knight and the rook behind it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_Fen);
        auto problem = MakeProblem(row.m_Fen, 1);
        TChessboard& P = *problem->m_pStartBoard;
        P.m_nHeuristics = SH_DONTLETFIGUREUNBLOCK;
        P.m_nHeurParams = 0x1234;
        P.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
        TChessboard* c = CopyToNextPly(P);
        TMove move = FromUci(row.m_Move);
        ASSERT_EQ(MakeWhiteMoveForDisplay(*c, &move), 1);
        EXPECT_EQ(c->m_nMoves, 0);
        EXPECT_EQ(c->m_nBlackKingChecker, row.m_nChecker);
        EXPECT_EQ(c->m_nWhiteKingChecker, -1);
        EXPECT_EQ(c->m_nHeuristics, SH_DONTLETFIGUREUNBLOCK);
        EXPECT_EQ(c->m_nHeurParams, 0x1234u);
        EXPECT_TRUE(c->m_wClassFlags & CLASS_GLOBAL_REGISTER);
    }
}

// A white capture of a blocked black figure: the shown move leaves the
// figure's square listed, the search's maker empties its slot.
TEST(DisplayMoveMakers, CapturedBlockedFigureStaysListed)
{
    auto problem = MakeProblem("k7/8/8/8/8/8/3n4/K2R4 w", 5);
    TChessboard& P = *problem->m_pStartBoard;
    P.m_nHeuristics = SH_DONTLETFIGUREUNBLOCK;
    for (auto& b : P.m_BlockedSquares)
        b = NoSquare;
    P.m_BlockedSquares[0] = 11;  // the knight on d2
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "display" : "search");
        TChessboard* c = CopyToNextPly(P);
        TMove move = FromUci("d1d2");
        ASSERT_EQ(display ? MakeWhiteMoveForDisplay(*c, &move) : MakeWhiteMove(*c, &move), 1);
        EXPECT_EQ(c->m_Squares[11], WR);
        EXPECT_EQ(c->m_nBlackKnights, 0);
        EXPECT_EQ(c->m_BlockedSquares[0], display ? 11 : NoSquare);
    }
}

// A black capture: the shown move keeps the wrong-bishop state of the
// position before it, the analysis maker applies the material rules.
TEST(DisplayMoveMakers, BlackCaptureSkipsTheMaterialRules)
{
    auto problem = MakeProblem("k7/8/8/8/8/8/1r6/KN6 b", 6);
    TChessboard& P = *problem->m_pStartBoard;
    P.m_wStateFlags |= STATE_WRONG_BISHOP;  // no longer true once Black moves
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "display" : "analysis");
        TChessboard* c = CopyToNextPly(P);
        TMove move = FromUci("b2b1");
        ASSERT_EQ(display ? MakeBlackMoveForDisplay(*c, &move, 1) : MakeBlackMoveForAnalysis(*c, &move, 1), 1);
        EXPECT_EQ(c->m_nWhiteKnights, 0);
        EXPECT_EQ(c->m_nWhiteKingChecker, 8 * 0 + 1);  // the rook on b1 checks
        EXPECT_EQ((c->m_wStateFlags & STATE_WRONG_BISHOP) != 0, display);
    }
}

// Legality is the board's: a pinned black piece leaving its line is refused
// whatever the trust flag, a pass always succeeds.
TEST(DisplayMoveMakers, RefusalsAndPass)
{
    auto problem = MakeProblem("k7/1n6/8/8/8/8/8/K6B b", 6);
    TChessboard& P = *problem->m_pStartBoard;
    TMove pinned = FromUci("b7d6");
    EXPECT_EQ(MakeBlackMoveForDisplay(*CopyToNextPly(P), &pinned, 1), 0);
    TMove pass = FromUci("a8a8");
    TChessboard* c = CopyToNextPly(P);
    EXPECT_EQ(MakeBlackMoveForDisplay(*c, &pass, 0), 1);
    EXPECT_EQ(c->m_nMoves, P.m_nMoves - 1);
}

}  // namespace
