// The mate tests of one given White move against brute force: the quiet
// checks played in place answer as the plain makers do and put every byte
// back; the check-then-mate family answers only real mates in one or two.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/mate_move_play.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

bool IsMateByPieceCheck(TChessboard& p, const TMove& m)
{
    const int ff = SquareFile(m.m_nFrom), fr = SquareRank(m.m_nFrom), tf = SquareFile(m.m_nTo), tr = SquareRank(m.m_nTo);
    switch (p.m_Squares[m.m_nFrom]) {
    case WR: return IsMateByWhiteRookCheck(p, ff, fr, tf, tr);
    case WB: return IsMateByWhiteBishopCheck(p, ff, fr, tf, tr);
    default: return IsMateByWhiteKnightCheck(p, ff, fr, tf, tr);
    }
}

}  // namespace

TEST(MateByMove, PieceChecksAgreeWithTheLegalMoves)
{
    std::mt19937 random(7171);
    int mates = 0;
    for (int i = 0; i < 4000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 3;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j) {
            const uint8_t piece = p.m_Squares[moves[j].m_nFrom];
            if (piece != WR && piece != WB && piece != WN)
                continue;
            if (PlayLegal(p, moves[j])->m_nBlackKingChecker < 0)
                continue;
            const bool expected = brute::MoveMates(p, moves[j], 1);
            const std::string where = fen + " " + MoveText(moves[j]);
            EXPECT_EQ(Guarded(p, where, [&] { return IsMateByPieceCheck(p, moves[j]); }), expected) << where;
            mates += expected;
        }
        // A pinned piece's check off its line is no move at all.
        for (int s = 0; s < 64; ++s) {
            const uint8_t piece = p.m_Squares[s];
            if (piece != WR && piece != WB && piece != WN)
                continue;
            TMove all[MAX_MOVES];
            const int m = GetWhitePieceMoves(p, s, all, MAX_MOVES);
            for (int k = 0; k < m; ++k) {
                bool legal = false;
                for (int j = 0; j < n && !legal; ++j)
                    legal = SameMove(moves[j], all[k]);
                if (!legal) {
                    EXPECT_FALSE(Guarded(p, fen, [&] { return IsMateByPieceCheck(p, all[k]); }))
                        << fen << " illegal " << MoveText(all[k]);
                }
            }
        }
    }
    EXPECT_GT(mates, 15);
}

TEST(MateByMove, CheckThenMateIsARealMateInTwo)
{
    std::mt19937 random(8181);
    int found = 0;
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j) {
            const std::string where = fen + " " + MoveText(moves[j]);
            const TMove& m = moves[j];
            const bool atOnce = brute::MoveMates(brute::WithRoom(p, 1), m, 1);
            p.m_nMoves = p.m_nRootMoves = 3;
            const bool two = Guarded(p, where, [&] { return IsMateOrMateInTwoByCheck(p, m.m_nFrom, m.m_nTo, m.PromotionKind()); });
            if (atOnce) {
                EXPECT_TRUE(two) << where << ": mates at once";
            }
            if (two) {
                EXPECT_TRUE(brute::MoveMates(brute::WithRoom(p, 3), m, 3)) << where;
                EXPECT_GE(PlayLegal(p, m)->m_nBlackKingChecker, 0) << where << ": no check";
            }
            found += two;
            // One ply: only the mate at once.
            p.m_nMoves = 1;
            EXPECT_EQ(IsMateOrMateInTwoByCheck(p, m.m_nFrom, m.m_nTo, m.PromotionKind()), atOnce) << where;
        }
    }
    EXPECT_GT(found, 50);
}
