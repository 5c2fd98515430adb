// The pawn path walk and the knight catch search on their worked cases; the
// position is left as it was.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/forced_mate/pawn_paths.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

}  // namespace

TEST(PawnPaths, StepwiseReach)
{
    // The white pawn on c2 is lifted, as the callers compare it with a
    // target position: a black pawn on c4, a white knight on d5, a black
    // rook on c6.
    TRootPosition root("4k3/8/2r5/3N4/2p5/8/8/4K3 w - - 0 1", 3);
    const TChessboard& p = root.Board();
    EXPECT_TRUE(IsSquareReachableStepwise(p, 2, 1, Sq("c2"))) << "its own square";
    EXPECT_FALSE(IsSquareReachableStepwise(p, 2, 1, Sq("a2"))) << "not above it";
    EXPECT_FALSE(IsSquareReachableStepwise(p, 2, 1, Sq("h1"))) << "below it";
    EXPECT_TRUE(IsSquareReachableStepwise(p, 2, 1, Sq("d3"))) << "diagonally in front";
    EXPECT_TRUE(IsSquareReachableStepwise(p, 2, 1, Sq("c5"))) << "through the black pawn on c4";
    EXPECT_TRUE(IsSquareReachableStepwise(p, 2, 1, Sq("e6"))) << "by way of the white knight on d5";
    EXPECT_FALSE(IsSquareReachableStepwise(p, 2, 1, Sq("c7"))) << "the black rook on c6 closes the file";
    EXPECT_FALSE(IsSquareReachableStepwise(p, 2, 1, Sq("h4"))) << "too many files away";
}

TEST(PawnPaths, KnightCatch)
{
    // The knight on b8 stops a pawn heading for d7: c6 is a jump away, on
    // the file next to d7's and on rank 6.
    TRootPosition root("1n2k3/8/8/8/8/8/3P4/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "catch", [&] { return CanBlackKnightCatchPawn(p, Sq("b8"), 3, 6, -1); }));
    // A knight far away on a1 does not reach a pawn going to h8 in time.
    TRootPosition far("4k3/8/8/8/8/8/7P/n3K3 w - - 0 1", 3);
    EXPECT_FALSE(CanBlackKnightCatchPawn(far.Board(), Sq("a1"), 7, 7, -1));
}
