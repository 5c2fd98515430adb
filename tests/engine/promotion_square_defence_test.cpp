// Whether Black stops a white pawn on the sixth or seventh rank: the
// searches by their cases, and on random pawn endings the record and the
// ply slots above it left as they were.
#include <gtest/gtest.h>

#include <random>

#include "board/perft.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_square_defence.h"
#include "predicate_guard.h"
#include "tests/support/random_endings.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TStopRow {
    const char* m_Fen;
    int m_nPlies;
    const char* m_Pawn;
    bool m_bStops;
    const char* m_Note;
};

class SixthRankAdvances : public ::testing::TestWithParam<TStopRow> {};

TEST_P(SixthRankAdvances, AsTheSearchSays)
{
    const TStopRow& row = GetParam();
    TRootPosition root(row.m_Fen, row.m_nPlies);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(row.m_nPlies);
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return CanBlackStopSixthRankPawnAdvances(p, Sq(row.m_Pawn)); }),
              row.m_bStops)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SixthRankAdvances,
    ::testing::Values(TStopRow{"7k/4n3/4P3/8/8/8/8/4K3 w - - 0 1", 5, "e6", true, "blocked, nothing to take: no advance"},
                      TStopRow{"8/8/4P3/8/8/8/k7/4K3 w - - 0 1", 5, "e6", false, "the push runs free"},
                      TStopRow{"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", 5, "e6", true, "the king blocks e7"},
                      TStopRow{"r7/8/4P3/8/8/8/7k/4K3 w - - 0 1", 5, "e6", true, "the rook holds e8"},
                      TStopRow{"8/8/2n1P3/8/8/8/7k/4K3 w - - 0 1", 5, "e6", true, "the knight takes the pushed pawn"}));

class SeventhRankPawns : public ::testing::TestWithParam<TStopRow> {};

TEST_P(SeventhRankPawns, AsTheSearchSays)
{
    const TStopRow& row = GetParam();
    TRootPosition root(row.m_Fen, row.m_nPlies);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(row.m_nPlies);
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return CanBlackStopSeventhRankPawn(p, Sq(row.m_Pawn)); }),
              row.m_bStops)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeventhRankPawns,
    ::testing::Values(TStopRow{"k7/3PPP2/8/8/8/8/8/4K3 b - - 0 1", 6, "e7", false, "three pawns abreast"},
                      TStopRow{"k7/3PPP2/8/8/8/8/8/4K3 b - - 0 1", 2, "e7", false, "three pawns abreast, short"},
                      TStopRow{"r7/4P3/3n4/7k/B7/8/8/4K3 b - - 0 1", 6, "e7", true,
                               "two black pieces hold the promotion square"},
                      TStopRow{"8/4Pk2/8/8/8/8/8/4K3 b - - 0 1", 6, "e7", true, "the king takes the loose pawn"},
                      TStopRow{"8/4Pk2/3P4/8/8/8/8/4K3 b - - 0 1", 6, "e7", true, "the guarded pawn, the king holds e8"},
                      TStopRow{"4n3/4P3/8/8/8/8/7k/4K3 b - - 0 1", 6, "e7", true, "blocked"},
                      TStopRow{"8/4P3/8/8/8/8/k7/4K3 b - - 0 1", 6, "e7", false, "nothing reaches e8"}));

TEST(PromotionSquareDefence, BlackTakesAfterEveryMoveOfAStalematedWhite)
{
    TRootPosition root("k7/8/8/8/8/8/5q2/7K w - - 0 1", 3);
    TChessboard& p = root.Board();
    EXPECT_TRUE(CanBlackTakeOnAfterEveryWhiteMove(p, Sq("a1")));
}

TEST(PromotionSquareDefence, TakingAfterEveryMoveNeedsPliesLeft)
{
    // The white knight cannot get away from the black king on b1 side...
    TRootPosition root("8/8/8/8/8/8/1k6/N6K w - - 0 1", 3);
    TChessboard& p = root.Board();
    EXPECT_FALSE(CanBlackTakeOnAfterEveryWhiteMove(p, Sq("a1"))) << "the knight steps away";
    p.m_nMoves = 1;
    EXPECT_FALSE(CanBlackTakeOnAfterEveryWhiteMove(p, Sq("a1"))) << "no plies left";
}

TEST(PromotionSquareDefence, GuardingNeedsThreePlies)
{
    TRootPosition root("8/4P3/8/8/8/8/k7/r6K b - - 0 1", 2);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 2;
    EXPECT_FALSE(CanBlackGuardSquareAgainstEveryReply(p, Sq("e8")));
}

TEST(PromotionSquareDefence, ARookGuardsThePromotionSquare)
{
    // Ra1-a8 holds e8 against every reply of the lone king.
    TRootPosition root("8/4P3/8/8/8/8/k7/r6K b - - 0 1", 4);
    TChessboard& p = root.Board();
    EXPECT_TRUE(predicate_guard::Guarded(p, "rook", [&] { return CanBlackGuardSquareAgainstEveryReply(p, Sq("e8")); }));
}

TEST(PromotionSquareDefence, APieceOnTheSquareCountsWhenItCanMove)
{
    TRootPosition pinnedRook("4k3/8/8/4r3/8/8/8/4R1K1 b - - 0 1", 2);
    EXPECT_TRUE(CanAnyBlackPieceAttackSquareNextMove(pinnedRook.Board(), 4, 4)) << "the rook moves along its pin";
    TRootPosition pinnedKnight("4k3/8/8/4n3/8/8/8/4R1K1 b - - 0 1", 2);
    EXPECT_FALSE(CanAnyBlackPieceAttackSquareNextMove(pinnedKnight.Board(), 4, 4)) << "the knight cannot move";
    TRootPosition knight("4k3/8/8/8/8/8/1n6/6K1 b - - 0 1", 2);
    EXPECT_TRUE(CanAnyBlackPieceAttackSquareNextMove(knight.Board(), 4, 4)) << "the knight goes to c4 or d3";
}

TEST(PromotionSquareDefence, LeaveTheRecordAndTheSlotsAboveAsTheyWere)
{
    std::mt19937 random(1130);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5);
    TChessboard& p = root.Board();
    int asked = 0;
    for (int i = 0; i < 20000 && asked < 2000 && !::testing::Test::HasFailure(); ++i) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        for (int s = 40; s < 48; ++s) {
            if (p.m_Squares[s] != WP)
                continue;
            ++asked;
            predicate_guard::Guarded(p, "sixth-rank pawn", [&] { return CanBlackStopSixthRankPawnAdvances(p, s); });
        }
    }
    EXPECT_GT(asked, 100);
}

}  // namespace
