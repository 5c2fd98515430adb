// The seventh-rank pawn probes and the quick promotion tests built on them,
// by their cases; every call leaves the record and the slots above it as
// they were, also on random pawn endings.
#include <gtest/gtest.h>

#include <random>

#include "board/perft.h"
#include "engine/predicates/seventh_rank_probes.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/random_endings.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TProbeRow {
    const char* m_Fen;
    int m_nPlies;
    bool m_bPromotes;
    const char* m_Note;
};

class PromotionNow : public ::testing::TestWithParam<TProbeRow> {};

TEST_P(PromotionNow, AsTheRulesSay)
{
    const TProbeRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return CanWhitePromoteNow(p); }), row.m_bPromotes)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionNow,
    ::testing::Values(TProbeRow{"7k/2P5/8/8/8/8/8/4K3 w - - 0 1", 3, true, "a free push"},
                      TProbeRow{"3n3k/K1P4r/8/8/8/8/8/8 w - - 0 1", 3, false,
                                "pinned on the seventh rank: neither the push nor the capture"},
                      TProbeRow{"r2bn2k/2P1P3/8/8/8/8/8/1K6 w - - 0 1", 3, true,
                                "the capture on d8 is backed by the e-pawn against one rook"},
                      TProbeRow{"r2bn2k/2P5/8/8/8/8/8/1K6 w - - 0 1", 3, false, "no second pawn backs it"},
                      TProbeRow{"r2bn2k/2P1Pn2/8/8/8/8/8/1K6 w - - 0 1", 3, false, "two black pieces hold d8"},
                      TProbeRow{"1r5k/2P5/8/8/8/8/8/1K6 w - - 0 1", 3, true, "c7xb8, the rook gone and b8 safe"}));

class PawnAdvance : public ::testing::TestWithParam<TProbeRow> {};

TEST_P(PawnAdvance, AsTheStagesSay)
{
    const TProbeRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(row.m_nPlies);
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return ProbeWhitePawnAdvance(p); }), row.m_bPromotes)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PawnAdvance,
    ::testing::Values(TProbeRow{"7k/2P5/8/8/8/8/8/4K3 w - - 0 1", 3, true, "promotion now"},
                      TProbeRow{"7k/8/4P3/8/8/8/8/K6n w - - 0 1", 3, true, "a safe step to the seventh rank"},
                      TProbeRow{"7k/8/4P3/8/8/8/8/K6n w - - 0 1", 1, false, "no time for two steps"},
                      TProbeRow{"8/8/8/P7/4k3/8/8/7K w - - 0 1", 3, true, "outside the square, the king behind"},
                      TProbeRow{"8/3k4/8/P7/8/8/8/7K w - - 0 1", 3, false, "the king just inside the square"},
                      TProbeRow{"7k/2P5/8/8/8/8/8/4K3 b - - 0 1", 4, true, "every Black answer leaves c8"},
                      TProbeRow{"2k5/2P5/8/8/8/8/8/4K3 b - - 0 1", 4, false, "the king stays on c8"}));

TEST(SeventhRankProbes, ARefusedCaptureIsNoWay)
{
    TRootPosition guarded("7k/P7/8/b7/8/8/3p4/3K4 w - - 0 1", 2);
    EXPECT_FALSE(ProbeSeventhRankWhitePawnMoves(guarded.Board(), Sq("d2"))) << "the king may not take on d2";
    TRootPosition loose("7k/P7/8/8/8/8/3p4/3K4 w - - 0 1", 2);
    EXPECT_TRUE(predicate_guard::Guarded(loose.Board(), "loose",
                                         [&] { return ProbeSeventhRankWhitePawnMoves(loose.Board(), Sq("d2")); }))
        << "Kxd2, then a8 whatever Black plays";
}

TEST(SeventhRankProbes, TakingOffAShieldLetsTheRookCheckWhileTheProbeRuns)
{
    TRootPosition root("7k/r3P3/8/8/N7/8/8/K7 w - - 0 1", 2);
    TChessboard& p = root.Board();
    EXPECT_TRUE(CanWhitePromoteNow(p)) << "e8 is free";
    const int8_t checker = p.m_nWhiteKingChecker;
    EXPECT_FALSE(predicate_guard::Guarded(p, "without a4",
                                          [&] { return ProbeSeventhRankWhitePawnMovesWithoutPiece(p, Sq("a4")); }))
        << "in check from a7 the pawn may not promote";
    EXPECT_EQ(p.m_nWhiteKingChecker, checker);
}

TEST(SeventhRankProbes, QueenShortcuts)
{
    TRootPosition root("7k/1P6/8/8/8/8/8/K7 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TChessboard* promoted = probe_test::PlayLegal(p, MakeMove(Sq("b7"), Sq("b8"), KIND_QUEEN));
    TChessboard* away = probe_test::PlayLegal(*promoted, MakeMove(Sq("h8"), Sq("h7")));
    EXPECT_TRUE(CanWhitePromoteOrJustPromotedQueen(*away)) << "the queen came with White's previous move";
    EXPECT_TRUE(CanWhitePromoteOrHasPromotedQueen(*away, 0)) << "a queen from a promotion in the line";
    away->m_wStateFlags &= ~STATE_WHITE_PROMOTED_QUEEN;
    EXPECT_FALSE(CanWhitePromoteOrHasPromotedQueen(*away, 0)) << "without the promotion flag only stage A counts";
    away->m_wStateFlags |= STATE_WHITE_PROMOTED_QUEEN;
    TChessboard* kingMove = probe_test::PlayLegal(*away, MakeMove(Sq("a1"), Sq("a2")));
    TChessboard* reply = probe_test::PlayLegal(*kingMove, MakeMove(Sq("h7"), Sq("h6")));
    EXPECT_FALSE(CanWhitePromoteOrJustPromotedQueen(*reply)) << "the promotion was moves ago";
    EXPECT_TRUE(CanWhitePromoteOrHasPromotedQueen(*reply, 0)) << "the flag stays for the line";

    TRootPosition diagram("7k/8/8/8/8/8/8/KQ6 w - - 0 1", 1);
    EXPECT_FALSE(CanWhitePromoteOrHasPromotedQueen(diagram.Board(), 0)) << "a queen from the diagram";
    EXPECT_FALSE(CanWhitePromoteOrJustPromotedQueen(diagram.Board()));
    TRootPosition pawn("7k/2P5/8/8/8/8/8/KQ6 w - - 0 1", 1);
    EXPECT_TRUE(CanWhitePromoteOrHasPromotedQueen(pawn.Board(), 0)) << "stage A";
    EXPECT_TRUE(CanWhitePromoteOrJustPromotedQueen(pawn.Board()));
}

TEST(SeventhRankProbes, LeaveTheRecordAndTheSlotsAboveAsTheyWere)
{
    std::mt19937 random(1128);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    int asked = 0;
    for (int i = 0; i < 20000 && asked < 3000 && !::testing::Test::HasFailure(); ++i) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        ++asked;
        p.m_nMoves = p.m_nRootMoves = 5;
        predicate_guard::Guarded(p, "advance", [&] { return ProbeWhitePawnAdvance(p); });
        for (int s = 0; s < 64; ++s)
            if (IsBlackPiece(p.m_Squares[s]) && p.m_Squares[s] != BK) {
                predicate_guard::Guarded(p, "captures", [&] { return ProbeSeventhRankWhitePawnMoves(p, s); });
                predicate_guard::Guarded(p, "lifted", [&] { return ProbeSeventhRankWhitePawnMovesWithoutPiece(p, s); });
            }
    }
    EXPECT_GT(asked, 1000);
}

}  // namespace
