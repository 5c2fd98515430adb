// Trapped White rooks, in both the search's and the count's judgement:
// worked cases, and the record left as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

struct TRookCase {
    const char* fen;
    int square;
    bool trapped;
    const char* why;
};

}  // namespace

TEST(TrappedRooks, WorkedCases)
{
    const TRookCase cases[] = {
        {"7k/8/8/8/8/5b1p/6pP/6KR w - - 0 1", 7, true,
         "h2 blocked; the own king on g1 under a guarded pawn White cannot take"},
        {"7k/8/8/8/8/7r/6pP/6KR w - - 0 1", 7, false, "the g2 pawn unguarded"},
        {"7k/8/8/8/8/p6K/P1p5/Rn6 w - - 0 1", 0, true, "a2 blocked; the b1 knight guarded by a pawn"},
        {"7k/8/8/8/8/p6K/P7/Rn6 w - - 0 1", 0, false, "the knight free to take"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, false, "open board"},
    };
    for (const TRookCase& c : cases) {
        TRootPosition root(c.fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, c.fen, [&] { return IsWhiteRookTrapped(p, c.square); }), c.trapped) << c.why;
        EXPECT_EQ(Guarded(p, c.fen, [&] { return IsWhiteRookShutIn(p, c.square); }), c.trapped) << c.why;
    }
}

TEST(TrappedRooks, ProtectedPawnThatNoMinorPieceTakes)
{
    // The b5 pawn, protected by a6, is safe; a white knight on c3 or a
    // bishop on d3 can take it.
    const struct {
        const char* fen;
        bool threatened;
    } cases[] = {
        {"4k3/8/p7/1p6/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/p7/1p6/8/2N5/8/4K3 w - - 0 1", false},
        {"4k3/8/p7/1p6/8/3B4/8/4K3 w - - 0 1", false},
        {"4k3/8/8/1p6/8/8/8/4K3 w - - 0 1", false},
        {"4k3/3b4/8/1p6/8/8/8/4K3 w - - 0 1", true},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.fen, 3);
        EXPECT_EQ(IsSquareThreatenedByBlackPawnAdvance(root.Board(), 1, 4), c.threatened) << c.fen;
    }
}

TEST(TrappedRooks, TestsLeaveThePositionAsItWas)
{
    std::mt19937 random(1111);
    for (int i = 0; i < 2000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, i % 2 == 0);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != WR)
                continue;
            Guarded(p, fen, [&] { return IsWhiteRookTrapped(p, s); });
            Guarded(p, fen, [&] { return IsWhiteRookShutIn(p, s); });
        }
    }
}

TEST(TrappedBishops, BlockedPawnsAndEdgeBounces)
{
    const struct {
        const char* fen;
        int square;
        bool trapped;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/8/1p1p4/1P1P4/2B1K3 w - - 0 1", 2, true, "c1 behind blocked pawns on b2 and d2"},
        {"4k3/8/8/8/8/1p6/1P1P4/2B1K3 w - - 0 1", 2, false, "d2 can advance"},
        {"4k3/8/8/8/8/1B6/8/4K3 w - - 0 1", 17, false, "open board"},
        {"4k3/8/8/8/p7/PB6/2P5/4K3 w - - 0 1", 17, false, "a2 leads back inside"},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, c.fen, [&] { return TestTrappedWhitePieceRecursive(p, c.square); }), c.trapped)
            << c.why;
    }
}

TEST(TrappedPieceZone, WorkedCases)
{
    const struct {
        const char* fen;
        const char* square;
        bool free;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", "e1", false, "the king next to the first-rank square"},
        {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", "g1", true, "the king far from it"},
        {"4k3/8/8/8/8/8/4P3/6K1 w - - 0 1", "e6", false, "a white pawn below"},
        {"3k4/8/8/8/p7/3p4/8/N5K1 w - - 0 1", "b4", false, "the a1 knight bears on b3 and is trapped"},
        {"3k4/8/8/8/p7/3p4/8/N2R2K1 w - - 0 1", "b4", true, "the knight gets out over c2"},
        {"4k3/8/8/8/8/8/8/Q5K1 w - - 0 1", "b4", true, "a free queen"},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.fen, 3);
        TChessboard& p = root.Board();
        const int f = c.square[0] - 'a', r = c.square[1] - '1';
        EXPECT_EQ(Guarded(p, c.fen, [&] { return IsZoneBelowFreeOfTrappedWhitePieces(p, f, r); }), c.free) << c.why;
    }
}

TEST(TrappedPieceZone, TestsLeaveThePositionAsItWas)
{
    std::mt19937 random(1112);
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, i % 2 == 0);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] == WB)
                Guarded(p, fen, [&] { return TestTrappedWhitePieceRecursive(p, s); });
            Guarded(p, fen, [&] { return IsZoneBelowFreeOfTrappedWhitePieces(p, SquareFile(s), SquareRank(s)); });
        }
    }
}
