// Trapped White knights and queens: the worked cases, and for knights the
// legal moves (every move of a trapped knight lands where a black pawn takes
// it).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

TEST(TrappedPieces, KnightOnA1BehindPawnGuards)
{
    // b3 is guarded by the a4 pawn, c2 by the d3 pawn: trapped.
    TRootPosition shut("3k4/8/8/8/p7/3p4/8/N5K1 w - - 0 1", 3);
    EXPECT_TRUE(Guarded(shut.Board(), "shut", [&] { return IsWhiteKnightTrapped(shut.Board(), 0); }));
    // The d3 pawn pinned on the d-file cannot take on c2: free.
    TRootPosition pinned("3k4/8/8/8/p7/3p4/8/N2R2K1 w - - 0 1", 3);
    EXPECT_FALSE(IsWhiteKnightTrapped(pinned.Board(), 0));
}

TEST(TrappedPieces, QueenInTheCorner)
{
    // The a1 queen: a2 holds a blocked white pawn, the knights on b2 and b1
    // are guarded by the a3 and c2 pawns: every direction closed.
    TRootPosition shut("4k3/8/8/8/8/p7/PNp5/QN2K3 w - - 0 1", 3);
    EXPECT_TRUE(Guarded(shut.Board(), "shut", [&] { return IsWhiteQueenTrapped(shut.Board(), 0); }));
    // Open board: free.
    TRootPosition open("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 3);
    EXPECT_FALSE(IsWhiteQueenTrapped(open.Board(), 0));
}

TEST(TrappedPieces, TrappedKnightsLoseEveryMoveToAPawn)
{
    std::mt19937 random(8989);
    int trapped = 0;
    for (int i = 0; i < 3000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != WN || !Guarded(p, fen, [&] { return IsWhiteKnightTrapped(p, s); }))
                continue;
            ++trapped;
            for (int j = 0; j < n; ++j) {
                if (legal[j].m_nFrom != s)
                    continue;
                TChessboard* after = PlayLegal(p, legal[j]);
                TMove replies[MAX_MOVES];
                const int m = GenerateLegalMoves(*after, replies, MAX_MOVES);
                bool pawnTakes = false;
                for (int k = 0; k < m && !pawnTakes; ++k)
                    pawnTakes = replies[k].m_nTo == legal[j].m_nTo && (after->m_Squares[replies[k].m_nFrom] & 0xDF) == BP;
                EXPECT_TRUE(pawnTakes) << fen << " " << MoveText(legal[j]);
            }
        }
    }
    RecordProperty("trapped", trapped);
}
