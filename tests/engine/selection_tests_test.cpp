// The two tests of the later-pass decision of the heuristics selection.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/selection_tests.h"
#include "tests/engine/small_probe_support.h"

// Pinned fault: the selection's mate in two passed over Black replies that
// check White, so a check that saves Black still counted as mated. Against
// brute force every reply counts.
TEST(SelectionTests, MateInTwoAgreesWithBruteForce)
{
    std::mt19937 random(9118);
    int mates = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string fen = small_probe::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 13;  // the selection runs at a deep root
        const bool truth = small_probe::MatesWithin(fen, 3);
        mates += truth;
        ASSERT_EQ(HasWhiteMateInTwoAtSelection(p), truth);
    }
    EXPECT_GT(mates, 100);
}

TEST(SelectionTests, ACheckingReplyMustBeMatedToo)
{
    // No mate in two: every White try leaves Black a reply, here and there a
    // check, that is not mated at once.
    const char* fen = "5k2/1p6/6p1/2K3Q1/8/8/1P6/3R4 w - - 0 1";
    TRootPosition root(fen, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 13;
    EXPECT_FALSE(small_probe::MatesWithin(fen, 3));
    EXPECT_FALSE(HasWhiteMateInTwoAtSelection(p));
}

TEST(SelectionTests, DiagonalRegionHeldByWhitePawns)
{
    struct TRow {
        const char* m_sName;
        const char* m_sFen;
        const char* m_sSquare;
        bool m_bHeld;
    };
    const TRow rows[] = {
        {"a White knight diagonally next", "4k3/8/8/8/8/2N5/1b6/4K3 w - - 0 1", "b2", false},
        {"open diagonals", "4k3/8/8/8/8/8/1b6/4K3 w - - 0 1", "b2", false},
        {"bishop boxed in by pawns it cannot pass", "4k3/8/8/8/8/P1P5/1b6/4K3 w - - 0 1", "b2", false},
        {"a corner bishop takes an unprotected pawn", "4k3/8/8/8/8/8/1P6/b3K3 w - - 0 1", "a1", false},
        {"a corner bishop before a protected pawn", "4k2b/6P1/5P2/8/8/8/8/4K3 w - - 0 1", "h8", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sName);
        TRootPosition root(row.m_sFen, 1);
        const int s = (row.m_sSquare[0] - 'a') + 8 * (row.m_sSquare[1] - '1');
        EXPECT_EQ(IsDiagonalRegionHeldByWhitePawns(root.Board(), s, nullptr), row.m_bHeld);
    }
}
