// A black pawn's harmless move: against brute force on random small
// positions, and the White-to-move cases on built positions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/white/black_piece_moves_near_king.h"
#include "predicate_guard.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// Some legal move of the pawn on the square leaves White without a mate in
// one (Black to move, no black queen, so no queen can be given away).
bool HarmlessByBruteForce(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom != square)
            continue;
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        brute::MakeLegal(*after, &move);
        if (!brute::WhiteMatesWithin(*after, 1))
            return true;
    }
    return false;
}

}  // namespace

TEST(BlackPieceMovesNearKing, HarmlessMoveEqualsBruteForce)
{
    std::mt19937 random(606);
    int pawns = 0, harmless = 0, harmful = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::string fen = small_positions::RandomMiniFen(random);
        if (fen.find('q') != std::string::npos || fen.find('p') == std::string::npos)
            continue;
        const bool blackToMove = trial % 2 == 0;
        if (blackToMove)
            fen.replace(fen.find(" w "), 3, " b ");
        try {
            TRootPosition root(fen, blackToMove ? 6 : 7);
            TChessboard& p = root.Board();
            if (p.m_nWhiteKingChecker >= 0)
                continue;
            for (int s = 0; s < 64; ++s) {
                if (p.m_Squares[s] != BP)
                    continue;
                bool expected;
                if (blackToMove) {
                    expected = HarmlessByBruteForce(p, s);
                } else {
                    // White not in check passes first.
                    TRootPosition passed(fen.replace(fen.find(" w "), 3, " b "), 6);
                    expected = HarmlessByBruteForce(passed.Board(), s);
                    fen.replace(fen.find(" b "), 3, " w ");
                }
                const bool got = Guarded(p, fen, [&] { return TestBlackPieceMovesNearKing(p, s); });
                EXPECT_EQ(got, expected) << fen << " pawn on " << s;
                ++pawns;
                (expected ? harmless : harmful) += 1;
            }
        } catch (...) {
        }
    }
    EXPECT_GT(pawns, 300);
    EXPECT_GT(harmless, 50);
    EXPECT_GT(harmful, 5);
}

TEST(BlackPieceMovesNearKing, WhiteInCheck)
{
    // The only evasion takes the pawn: no harmless move is left.
    TRootPosition takes("7k/8/8/8/8/8/6p1/7K w - - 0 1", 7);
    TChessboard& p = takes.Board();
    EXPECT_FALSE(Guarded(p, "takes", [&] { return TestBlackPieceMovesNearKing(p, Sq("g2")); }));
    // Mated White has no evasion: the pawn's moves are never tested.
    TRootPosition mated("7k/8/8/8/8/6p1/r7/q6K w - - 0 1", 7);
    EXPECT_TRUE(TestBlackPieceMovesNearKing(mated.Board(), Sq("g3")));
    // An evasion that leaves the pawn with a free step: harmless.
    TRootPosition free("k7/8/8/3p4/8/8/8/r6K w - - 0 1", 7);
    EXPECT_TRUE(TestBlackPieceMovesNearKing(free.Board(), Sq("d5")));
}
