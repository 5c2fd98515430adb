// Guards and pieces Black brings to a square, and the rook-on-the-first-
// rank patterns. Pinned fault: asked with White to move and in check, the
// reach test passed the question on to the same position without end.
#include <gtest/gtest.h>

#include <string>

#include "engine/white/rook_sweep_tests.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

uint16_t PliesOf(const char* fen) { return std::string(fen).find(" w ") != std::string::npos ? 9 : 8; }

}  // namespace

TEST(RookSweepTests, BlackReachesASquareWithoutMateInOne)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool reaches;
    };
    const TCase cases[] = {
        // Back rank: the rook that leaves the eighth rank is mated at once,
        // the one that stays on it is not.
        {"r6k/6pp/8/8/8/8/8/1R1Q2K1 b - - 0 1", "a2", false},
        {"r6k/6pp/8/8/8/8/8/1R1Q2K1 b - - 0 1", "e8", true},
        {"r6k/6pp/8/8/8/8/8/1R1Q2K1 b - - 0 1", "b8", false},
        // White to move: the question comes after a White pass.
        {"r6k/6pp/8/8/8/8/8/1R1Q2K1 w - - 0 1", "a2", false},
        {"r6k/6pp/8/8/8/8/8/1R1Q2K1 w - - 0 1", "e8", true},
        // The king's steps do not count.
        {"7k/8/8/8/8/8/8/1R4K1 b - - 0 1", "g8", false},
        // White in check cannot pass: the answer claims nothing (yes), and
        // the test comes back (no black piece could get to h8).
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", "h8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        TFenPosition position(c.fen, PliesOf(c.fen));
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "reach", [&] { return CanBlackReachSquareSafely(p, Sq(c.square)); }), c.reaches);
    }
}

TEST(RookSweepTests, BlackGuardsASquareSafely)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool guards;
    };
    const TCase cases[] = {
        // Ra8-c8 guards d8 and does not hang; Rb8 would hang.
        {"r6k/6pp/8/8/8/8/8/1R1Q2K1 b - - 0 1", "d8", true},
        // A bare king far away guards nothing.
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", "a8", false},
        // The king steps next to the square.
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", "f7", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        TFenPosition position(c.fen, 8);
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "guard", [&] { return CanBlackGuardSquareSafely(p, Sq(c.square)); }), c.guards);
    }
}

TEST(RookSweepTests, RookOnTheFirstRankPatterns)
{
    {
        TFenPosition position("7k/8/8/8/8/8/1p3p2/R5K1 w - - 0 1", 9);
        TSmallByteSet pawns;
        pawns.Clear();
        pawns.Add(static_cast<uint8_t>(Sq("b2")));
        pawns.Add(static_cast<uint8_t>(Sq("f2")));
        EXPECT_EQ(FindMiddleFileBetweenBlackPawns(*position.m_Board, pawns), 3);
        // A pawn on the third rank beside one of the files spoils it.
        pawns.Add(static_cast<uint8_t>(Sq("c3")));
        EXPECT_EQ(FindMiddleFileBetweenBlackPawns(*position.m_Board, pawns), 0);
    }
    struct TCase {
        const char* fen;
        bool pattern;
    };
    const TCase rookCases[] = {
        {"7k/8/8/8/8/p7/2p4P/5RK1 w - - 0 1", true},
        // a3 counts as a low pawn, but a3 and b2 stand on neighbouring files.
        {"7k/8/8/8/8/p7/1p5P/5RK1 w - - 0 1", false},
        // The rook on d1 can be taken by the c2 pawn.
        {"7k/8/8/8/8/p7/2p4P/3R2K1 w - - 0 1", false},
    };
    for (const auto& c : rookCases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        EXPECT_EQ(TestRookOnFirstRankAgainstPawns(*position.m_Board), c.pattern);
    }
    {
        TFenPosition position("7k/8/8/6p1/8/p7/p7/2K1R3 w - - 0 1", 9);
        uint8_t files[2] = {9, 9};
        EXPECT_TRUE(FindTwoBlackPawnGroupFiles(*position.m_Board, files));
        EXPECT_EQ(files[0], 0);
        EXPECT_EQ(files[1], 6);
    }
    {
        // A white pawn low on the file beside the chain.
        TFenPosition position("7k/8/8/6p1/8/p7/pP6/2K1R3 w - - 0 1", 9);
        uint8_t files[2];
        EXPECT_FALSE(FindTwoBlackPawnGroupFiles(*position.m_Board, files));
    }
}
