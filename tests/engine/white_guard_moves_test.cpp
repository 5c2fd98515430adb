// A White move that brings a new guard to a square: built positions, and
// on positions after random Black moves every guard it finds is a legal
// move after which White attacks the square.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "defence_positions.h"
#include "engine/black/white_guard_moves.h"
#include "engine/predicates/promotion_tests.h"
#include "predicate_guard.h"
#include "square_rows.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(WhiteGuardMoves, BuiltPositions)
{
    const square_rows::TSquareRow rows[] = {
        {"7k/8/8/8/8/8/8/K2R4 w - - 0 1", "d5", false, "the rook guards d5 already"},
        {"7k/8/8/R2n4/8/8/8/K7 w - - 0 1", "g5", true, "Rxd5 opens the rank to g5"},
        {"k3r3/8/8/8/8/8/4N3/4K3 w - - 0 1", "f5", false, "the knight is pinned"},
        {"k7/8/8/8/8/8/4N3/4K3 w - - 0 1", "f5", true, "Ng3 guards f5"},
        {"k6b/8/8/8/8/8/8/K7 w - - 0 1", "c3", false, "b2, the king's only way, is attacked"},
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", "c3", true, "Kb2 guards c3"},
        {"k7/8/8/8/8/8/8/4K2R w K - 0 1", "f5", true, "castling puts the rook on f1"},
        {"k7/8/8/8/8/8/8/4K2R w - - 0 1", "f5", true, "the rook goes to f1 itself"},
        {"k7/8/8/8/8/8/8/3QK3 w - - 0 1", "h5", false, "the queen sees h5 already"},
        {"k7/8/8/8/8/8/8/3QK3 w - - 0 1", "h6", true, "Qd2 or Qh1"},
        {"k7/8/8/8/8/1B6/2P5/K7 w - - 0 1", "f7", false, "the bishop on b3 sees f7 already, the pawn moves along"},
        {"k7/8/8/8/4N3/8/2B5/K7 w - - 0 1", "h7", true, "the knight on e4 uncovers the bishop"},
    };
    square_rows::ExpectSquareRows(rows, [](TChessboard& p, int s) {
        return CanWhiteMoveGuardSquareEx(p, SquareFile(s), SquareRank(s), nullptr);
    });
}

TEST(WhiteGuardMoves, EveryGuardFoundIsALegalMove)
{
    int found = 0;
    defence_positions::VisitAfterBlackMoves(1208, 120, 1, [&](TChessboard& p, const std::string& where) {
        for (int s = 0; s < 64; s += 3) {
            const bool ex = Guarded(p, where, [&] { return CanWhiteMoveGuardSquareEx(p, SquareFile(s), SquareRank(s), nullptr); });
            if (ex) {
                ++found;
                ASSERT_TRUE(CanWhiteMoveGuardSquare(p, SquareFile(s), SquareRank(s), 0)) << where << " square " << s;
            }
        }
    });
    EXPECT_GT(found, 500);
}
