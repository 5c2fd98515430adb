// Counterplay tests: the colour-swapped copy is a plain position of its
// own (no parent, no heuristics, no castling or en passant), and the threat
// parry agrees with the legal move list.
#include <gtest/gtest.h>

#include <random>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/counterplay.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;

namespace {

// Black, to move, mates within three plies.
bool BlackMatesWithinThree(TChessboard& p)
{
    if (MatesAtOnce(p))
        return true;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = PlayLegal(p, moves[i]);
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
        if (m == 0)
            continue;
        bool all = true;
        for (int j = 0; j < m && all; ++j)
            all = MatesAtOnce(*PlayLegal(*next, replies[j]));
        if (all)
            return true;
    }
    return false;
}

bool BruteParry(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (!BlackMatesWithinThree(*PlayLegal(p, moves[i])))
            return true;
    return false;
}

TEST(Counterplay, ParryAgreesWithTheLegalMoveList)
{
    std::mt19937 random(156);
    int threats = 0;
    for (int i = 0; i < 3000 && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 5);
        TChessboard& p = root.Board();
        const bool truth = BruteParry(p);
        threats += !truth;
        ASSERT_EQ(predicate_guard::Guarded(p, fen, [&] { return CanWhiteParryBlackMateThreat(p); }), truth) << fen;
    }
    EXPECT_GT(threats, 0) << "the sample must hold positions where no move parries";
}

// The copy is Black's view: board flipped, colours exchanged, no parent, no
// heuristics; castling is not generated even when the flipped kings and
// rooks stand where the root's did; the line's root comes back afterwards.
TEST(Counterplay, TheColourSwappedCopyStandsAlone)
{
    TRootPosition root("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 2);
    TChessboard& p = root.Board();
    p.m_nHeuristics = 0x10;
    TChessboard* rootBoard = p.m_pSearchData->m_pRootBoard;
    {
        TColourSwappedCopy swapped(p, 3);
        ASSERT_TRUE(swapped.IsValid());
        TChessboard& c = swapped.Board();
        EXPECT_EQ(c.m_pParent, nullptr);
        EXPECT_EQ(c.m_nHeuristics, 0u);
        EXPECT_TRUE(c.IsWhiteToMove());
        EXPECT_EQ(c.m_Squares[test_position::Sq("e1")], WK);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(c, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE(moves[i].m_nFrom == test_position::Sq("e1") &&
                         std::abs(moves[i].m_nTo - moves[i].m_nFrom) == 2)
                << MoveText(moves[i]) << ": castling in the swapped copy";
    }
    EXPECT_EQ(p.m_pSearchData->m_pRootBoard, rootBoard);
}

}  // namespace
