// Material searches of the candidate generator on built positions: the
// gain of 11 wanted while Black keeps a figure, the capture-all search's
// early answers, and the pawn-promotion test's first verdicts.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/material_captures.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

}  // namespace

TEST(MaterialCaptures, CollectWantsElevenWhileBlackKeepsAFigure)
{
    // Rxd5 wins the queen (9); the knight on h1 stays.
    TRootPosition root("k7/8/8/3q4/8/8/8/K2R3n w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = 1;
    TMove moves[MAX_MOVES];
    EXPECT_EQ(Guarded(p, "ten", [&] { return CollectMaterialWinningWhiteMoves(p, 1, 10, 1, moves); }), 0)
        << "a net gain of 10 is not enough";
    ASSERT_EQ(CollectMaterialWinningWhiteMoves(p, 1, 10, 2, moves), 1) << "11 is";
    EXPECT_EQ(moves[0], MakeMove(Sq("d1"), Sq("d5")));
    EXPECT_EQ(CollectMaterialWinningWhiteMoves(p, 1, 10, 2, nullptr), 1);
    // Without the knight a gain of 10 is enough.
    TRootPosition bare("k7/8/8/3q4/8/8/8/K2R4 w - - 0 1", 1);
    bare.Board().m_nMoves = 1;
    EXPECT_EQ(CollectMaterialWinningWhiteMoves(bare.Board(), 1, 10, 1, moves), 1);
}

TEST(MaterialCaptures, CaptureAllEarlyAnswers)
{
    // A pawn promotes safely on a8: with a list nothing is collected,
    // without one the answer is yes.
    TRootPosition promote("7k/P7/8/8/8/8/8/K6n w - - 0 1", 4);
    TChessboard& p = promote.Board();
    TMove moves[MAX_MOVES];
    EXPECT_EQ(Guarded(p, "list", [&] { return CanWhiteCaptureAllBlackPieces(p, 9, moves, 0); }), 0);
    EXPECT_EQ(CanWhiteCaptureAllBlackPieces(p, 9, nullptr, 0), 1);
    // Black to move without a legal move: yes.
    TRootPosition stalemate("k7/8/1QK5/8/8/8/8/8 b - - 0 1", 4);
    EXPECT_EQ(CanWhiteCaptureAllBlackPieces(stalemate.Board(), 8, nullptr, 0), 1);
    // The knight on h1 falls to the rook: all Black's figures taken.
    TRootPosition knight("k7/8/8/8/8/8/8/K5Rn w - - 0 1", 4);
    ASSERT_EQ(CanWhiteCaptureAllBlackPieces(knight.Board(), 9, moves, 2), 1);
    EXPECT_EQ(moves[0], MakeMove(Sq("g1"), Sq("h1")));
}

TEST(MaterialCaptures, EveryReplyLosesMaterial)
{
    TRootPosition mate("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 4);
    EXPECT_TRUE(DoesEveryBlackReplyLoseMaterial(mate.Board(), 1, -1)) << "checkmate";
    TRootPosition stalemate("k7/8/1QK5/8/8/8/8/8 b - - 0 1", 4);
    EXPECT_FALSE(DoesEveryBlackReplyLoseMaterial(stalemate.Board(), 1, -1)) << "stalemate";
    // The lone king's moves lose nothing.
    TRootPosition open("8/8/4k3/8/8/8/8/K6R b - - 0 1", 4);
    TChessboard& p = open.Board();
    EXPECT_FALSE(Guarded(p, "open", [&] { return DoesEveryBlackReplyLoseMaterial(p, 1, -1); }));
}

TEST(MaterialCaptures, PawnPromotionPrevails)
{
    // Black can take the knight on c3: 0 at once.
    TRootPosition take("7k/8/8/8/8/2N5/1p6/K7 b - - 0 1", 4);
    TChessboard& p = take.Board();
    EXPECT_EQ(Guarded(p, "take", [&] { return DoesWhitePawnPromotionPrevail(p); }), 0);
    // Every reply leaves the h-pawn unstoppable.
    TRootPosition run("k7/8/7P/8/8/8/8/K7 b - - 0 1", 4);
    EXPECT_EQ(DoesWhitePawnPromotionPrevail(run.Board()), 1);
    TRootPosition stalemate("k7/8/1QK5/8/8/8/8/8 b - - 0 1", 4);
    EXPECT_EQ(DoesWhitePawnPromotionPrevail(stalemate.Board()), 0);
}
