// The squares Black's last move opened: the en-passant test and the lists,
// with the record left as it was.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/vacated_squares.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TEST(VacatedSquares, EnPassantCaptureOfTheLastMove)
{
    // After d2-d4 the e4 pawn takes on d3.
    TRootPosition root("7k/8/8/8/4p3/8/3P4/K7 w - - 0 1", 3);
    TChessboard* afterStep = PlayLegal(root.Board(), MakeMove(Sq("d2"), Sq("d4")));
    EXPECT_FALSE(WasLastMoveBlackEnPassant(*afterStep)) << "a white move";
    TChessboard* afterCapture = PlayLegal(*afterStep, MakeMove(Sq("e4"), Sq("d3")));
    ASSERT_EQ(afterCapture->m_Squares[Sq("d4")], 0);
    EXPECT_TRUE(WasLastMoveBlackEnPassant(*afterCapture));

    TRootPosition capture("7k/8/8/8/4p3/3N4/8/K7 b - - 0 1", 2);
    TChessboard* afterTake = PlayLegal(capture.Board(), MakeMove(Sq("e4"), Sq("d3")));
    EXPECT_FALSE(WasLastMoveBlackEnPassant(*afterTake)) << "d3 held a knight";
    TChessboard* afterPush = PlayLegal(capture.Board(), MakeMove(Sq("e4"), Sq("e3")));
    EXPECT_FALSE(WasLastMoveBlackEnPassant(*afterPush)) << "a straight push";
    EXPECT_FALSE(WasLastMoveBlackEnPassant(capture.Board())) << "no parent";

    uint8_t squares[16], flags[16];
    const int n = predicate_guard::Guarded(*afterCapture, "after e.p.",
                                           [&] { return EvaluateLastMoveVacatedSquares(*afterCapture, squares, flags); });
    EXPECT_LE(n, 16);
}

}  // namespace
