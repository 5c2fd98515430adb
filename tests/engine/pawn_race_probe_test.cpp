// The pawn race probe by its cases, and on random pawn endings the record
// and the slots above it left as they were.
#include <gtest/gtest.h>

#include <random>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/pawn_race_probe.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "tests/support/random_endings.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TRaceRow {
    const char* m_Fen;
    bool m_bDeep;
    int m_nMoves;
    const char* m_Note;
};

class PawnRaceProbe : public ::testing::TestWithParam<TRaceRow> {};

TEST_P(PawnRaceProbe, CountsTheMovesToPromotion)
{
    const TRaceRow& row = GetParam();
    TRootPosition root(row.m_Fen, 2);
    TChessboard& p = root.Board();
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return ProbeWhitePawnRace(p, row.m_bDeep); }), row.m_nMoves)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PawnRaceProbe,
    ::testing::Values(TRaceRow{"7k/1P6/8/8/8/8/8/4K3 w - - 0 1", false, 1, "b8 free"},
                      TRaceRow{"k7/p7/8/4P3/8/8/8/4K3 w - - 0 1", false, 3, "e5 with a free way"},
                      TRaceRow{"k7/p7/6P1/4P3/8/8/8/4K3 w - - 0 1", false, 2, "g6 is quicker"},
                      TRaceRow{"k7/1Q6/1K6/8/8/8/P7/8 b - - 0 1", false, 1, "Black is mated"},
                      TRaceRow{"k7/p7/8/4P3/8/8/8/4K3 b - - 0 1", false, 3, "Black waits"},
                      TRaceRow{"k7/p7/8/4P3/8/8/7q/4K3 w - - 0 1", false, 255, "a black queen"},
                      TRaceRow{"k7/p7/8/4P3/8/8/8/4K1r1 w - - 0 1", false, 255, "a black rook"},
                      TRaceRow{"k7/p7/8/8/8/8/4P3/4K3 w - - 0 1", false, 255, "below the fifth rank"},
                      TRaceRow{"k3r3/8/8/4P3/8/8/8/4K3 w - - 0 1", false, 255, "the rook on the pawn's file"},
                      TRaceRow{"k7/p7/5n2/4P3/8/8/8/4K3 w - - 0 1", false, 255, "a knight holds the way"},
                      TRaceRow{"7k/8/3b4/4P3/8/8/8/K7 w - - 0 1", false, 255, "the bishop on d6 stops the way"},
                      TRaceRow{"7k/8/3n4/4P3/8/8/8/K7 w - - 0 1", true, 3,
                               "exd6, then d7 and d8: three moves counted from the fifth rank"}));

TEST(PawnRaceProbe, ABlockedQueenLeavesTheWayOpen)
{
    TRootPosition root("k7/p7/8/4P3/8/8/7q/4K3 w - - 0 1", 2);
    TChessboard& p = root.Board();
    ASSERT_TRUE(p.m_pSearchData && p.m_pSearchData->m_bSearchData);
    p.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(ProbeWhitePawnRace(p, false), 255) << "the queen is not listed as blocked";
    SearchDataOf(p)->m_HeuristicBytesA.m_nBlockedQueens = 1;
    EXPECT_EQ(ProbeWhitePawnRace(p, false), 3) << "the blocked queen does not stop the pawn";
    SearchDataOf(p)->m_HeuristicBytesA.m_nBlockedQueens = 0;
}

struct TKingRow {
    const char* m_Fen;
    const char* m_Square;
    int m_nMoves;
    const char* m_Note;
};

class KingCaptureThenRace : public ::testing::TestWithParam<TKingRow> {};

TEST_P(KingCaptureThenRace, AsTheRulesSay)
{
    const TKingRow& row = GetParam();
    TRootPosition root(row.m_Fen, 2);
    TChessboard& p = root.Board();
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note,
                                       [&] { return ProbeWhiteKingCaptureThenPawnRace(p, Sq(row.m_Square)); }),
              row.m_nMoves)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KingCaptureThenRace,
    ::testing::Values(TKingRow{"k7/8/8/4P3/8/8/3n4/4K3 w - - 0 1", "d2", 3, "Kxd2, then the e-pawn runs"},
                      TKingRow{"k7/8/8/4P3/8/8/3n4/4K2b w - - 0 1", "d2", 255, "a bishop besides the knight"},
                      TKingRow{"k7/8/8/4P3/8/8/3n4/6K1 w - - 0 1", "d2", 255, "the king is not next to it"},
                      TKingRow{"k7/8/8/4P3/8/2p5/3n4/4K3 w - - 0 1", "d2", 255, "the pawn on c3 guards d2"}));

TEST(PawnRaceProbe, LeavesTheRecordAndTheSlotsAboveAsTheyWere)
{
    std::mt19937 random(1129);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    int asked = 0;
    for (int i = 0; i < 20000 && asked < 5000 && !::testing::Test::HasFailure(); ++i) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        ++asked;
        p.m_nMoves = p.m_nRootMoves = 7;
        predicate_guard::Guarded(p, "race", [&] { return ProbeWhitePawnRace(p, true); });
    }
    EXPECT_GT(asked, 1000);
}

}  // namespace
