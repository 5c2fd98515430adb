// The small mate probes of the heuristics: the mating reply against the
// legal move list, the recognizer's and probes' early answers by their
// cases, the repetition rule on a played line, and every call leaving the
// record as it was.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/heuristic_probes.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

// Some legal Black move after which the search's maker gives the line up
// for White (White can no longer mate): the probe counts it as a success.
bool SomeReplyEndsWhitesChances(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeBlackMove(*next, &move, 0) == 255)
            return true;
    }
    return false;
}

TEST(HeuristicProbes, MatingReplyAgreesWithTheLegalList)
{
    int mates = 0;
    auto check = [&](TChessboard& p, const std::string& where, int) {
        if (p.IsWhiteToMove() || p.m_nMoves < 2)
            return;
        const bool truth = MatesAtOnce(p);
        mates += truth;
        const bool answer = predicate_guard::Guarded(p, where, [&] { return HasBlackMatingReply(p); });
        if (answer && !truth)
            ASSERT_TRUE(SomeReplyEndsWhitesChances(p)) << where;
        else
            ASSERT_EQ(answer, truth) << where;
    };
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, check);
    VisitRandomSmallPositions(1107, 100000, check);
    EXPECT_GT(mates, 10);
}

TEST(HeuristicProbes, MatingReplyOnTheBackRankKeepsTheHeuristicsWord)
{
    TRootPosition mate("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 2);
    TChessboard& p = mate.Board();
    p.m_nHeuristics = SH_SWEEPINGWHITEROOK;
    EXPECT_TRUE(predicate_guard::Guarded(p, "Ra1 mates", [&] { return HasBlackMatingReply(p); }));
    EXPECT_EQ(p.m_nHeuristics, SH_SWEEPINGWHITEROOK);
    TRootPosition luft("r5k1/8/8/8/8/8/5PP1/6K1 b - - 0 1", 2);
    EXPECT_FALSE(HasBlackMatingReply(luft.Board())) << "the king escapes to h2";
}

struct TPatternRow {
    const char* m_Fen;
    uint32_t m_nHeuristics;
    bool m_bStrict;
    const char* m_Note;
};

class RoyalBatteryEarlyAnswers : public ::testing::TestWithParam<TPatternRow> {};

TEST_P(RoyalBatteryEarlyAnswers, AreFalse)
{
    const TPatternRow& row = GetParam();
    TRootPosition root(row.m_Fen, 4);
    TChessboard& p = root.Board();
    p.m_nHeuristics = row.m_nHeuristics;
    EXPECT_FALSE(predicate_guard::Guarded(p, row.m_Note, [&] { return IsRoyalBatteryWalkPattern(p, row.m_bStrict); }))
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoyalBatteryEarlyAnswers,
    ::testing::Values(TPatternRow{"k7/8/8/8/8/8/8/K6B w - - 0 1", 0, false, "no black rook or queen"},
                      TPatternRow{"8/8/8/8/3k4/8/r7/K7 w - - 0 1", 0, false, "the kings three squares apart"},
                      TPatternRow{"k7/r7/8/8/8/8/8/6BK w - - 0 1", 0, true, "strict without the blocked figures"},
                      TPatternRow{"k7/r7/8/8/8/8/8/6BK w - - 0 1", SH_DONTLETFIGUREUNBLOCK, false,
                                  "no blocked figure can move"}));

TEST(HeuristicProbes, DiscoveredCheckOnlyTheKingCanAnswer)
{
    // The king steps off the a-file and uncovers the rook against a8.
    TRootPosition open("k7/8/8/8/8/8/K7/R7 w - - 0 1", 3);
    EXPECT_TRUE(FindWhiteKingMoveDiscoveringCheck(open.Board(), NoSquare, 0));
    // The rook on h4 blocks on a4 after Kb1 or Kb2, and Kb3 is no step
    // off the line it cannot answer: b3 is on its rank.
    TRootPosition block("k7/8/8/8/7r/8/K7/R7 w - - 0 1", 3);
    EXPECT_FALSE(FindWhiteKingMoveDiscoveringCheck(block.Board(), NoSquare, 0));
    TRootPosition onLine("k7/8/8/8/8/8/8/K6R w - - 0 1", 3);
    EXPECT_FALSE(FindWhiteKingMoveDiscoveringCheck(onLine.Board(), NoSquare, 0)) << "no battery";
}

TEST(HeuristicProbes, ForcingLineNeedsMoreThanThreePlies)
{
    TRootPosition root("k7/r7/8/8/8/8/8/6BK w - - 0 1", 4);
    TChessboard& p = root.Board();
    p.m_nMoves = 3;
    EXPECT_FALSE(ProbeForcingLineToRoyalBattery(p, 4));
}

TEST(HeuristicProbes, MateProbeAnswersAMateInOneAtTheTop)
{
    TRootPosition root("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_EQ(predicate_guard::Guarded(p, "Ra8 mates", [&] { return ProbeMateWithCandidateMoves(p, 0, true); }), 1);
    TRootPosition none("6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1", 1);
    EXPECT_EQ(predicate_guard::Guarded(none.Board(), "no mate",
                                       [&] { return ProbeMateWithCandidateMoves(none.Board(), 0, true); }),
              0);
}

TEST(HeuristicProbes, MateProbeFindsAMateInTwo)
{
    // 1.Rb7 (or Rh7) and Ra8 mates: two White moves.
    TRootPosition root("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
    TChessboard& p = root.Board();
    EXPECT_EQ(predicate_guard::Guarded(p, "mate in two", [&] { return ProbeMateWithCandidateMoves(p, 1, true); }), 1);
}

TEST(HeuristicProbes, ALineBackToAnEarlierPositionRepeats)
{
    TRootPosition root("k7/8/8/8/8/8/P7/K6R w - - 0 1", 4);
    TChessboard& p = root.Board();
    TChessboard* a = PlayLegal(p, MakeMove(Sq("h1"), Sq("h2")));
    TChessboard* b = PlayLegal(*a, MakeMove(Sq("a8"), Sq("b8")));
    TChessboard* c = PlayLegal(*b, MakeMove(Sq("h2"), Sq("h1")));
    TChessboard* d = PlayLegal(*c, MakeMove(Sq("b8"), Sq("a8")));
    EXPECT_TRUE(RepeatsEarlierProbePosition(*d)) << "rook and king went back";
    EXPECT_FALSE(RepeatsEarlierProbePosition(*c)) << "two plies only";
    TChessboard* e = PlayLegal(*d, MakeMove(Sq("a2"), Sq("a3")));
    TChessboard* f = PlayLegal(*e, MakeMove(Sq("a8"), Sq("b8")));
    EXPECT_FALSE(RepeatsEarlierProbePosition(*f)) << "a pawn move between";
}

TEST(HeuristicProbes, SingleEscapeFromMateInOne)
{
    // After Ra1-a7 only Kb8 and Kxa7... Black to move with one legal reply.
    TRootPosition root("k7/2K5/8/8/8/8/8/1R6 b - - 0 1", 2);
    TChessboard& p = root.Board();
    TMove escape{};
    EXPECT_TRUE(HasSingleBlackEscapeFromMateInOne(p, &escape));
    EXPECT_EQ(escape.m_nFrom, Sq("a8"));
    EXPECT_EQ(escape.m_nTo, Sq("a7"));
}

}  // namespace
