// The probe of driving the black king to the edge: its answers at once, and
// on random small positions that it comes back with the position unchanged
// and never writes above its own ply slots.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/king_drive.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(KingDrive, AnswersAtOnceOnTheEdge)
{
    TRootPosition far("8/8/8/7k/8/8/8/Q3K3 w - - 0 1", 4);
    EXPECT_TRUE(Guarded(far.Board(), "edge", [&] { return CanWhiteDriveBlackKingToEdge(far.Board(), 2, false); }));
    TRootPosition near("8/8/8/5K1k/8/8/8/Q7 w - - 0 1", 4);
    EXPECT_TRUE(Guarded(near.Board(), "near", [&] { return CanWhiteDriveBlackKingToEdge(near.Board(), 2, true); }))
        << "the kings two apart";
}

TEST(KingDrive, LegalCapturerAndUncapturableMove)
{
    TRootPosition root("7k/8/8/8/8/2n5/8/R3K3 w - - 0 1", 4);
    TChessboard& p = root.Board();
    EXPECT_FALSE(HasLegalWhiteCapturerOfSquare(p, Sq("c3")));
    TRootPosition takes("7k/8/8/8/8/n7/8/R3K3 w - - 0 1", 4);
    EXPECT_TRUE(HasLegalWhiteCapturerOfSquare(takes.Board(), Sq("a3")));
    TRootPosition black("7k/8/8/8/8/8/8/R3K2n b - - 0 1", 4);
    EXPECT_TRUE(Guarded(black.Board(), "knight", [&] { return HasBlackUncapturableMove(black.Board()); }))
        << "the knight on h1 has squares the rook and king do not reach";
}

TEST(KingDrive, RandomPositionsComeBackUnchanged)
{
    int yes = 0, calls = 0;
    probe_test::VisitRandomSmallPositions(12021, 400, [&](TChessboard& p, const std::string& fen, int) {
        if (p.m_nMoves < 6)
            return;
        ++calls;
        yes += Guarded(p, fen, [&] { return CanWhiteDriveBlackKingToEdge(p, 2, calls % 2 == 0); });
    });
    EXPECT_GT(calls, 300);
    EXPECT_GT(yes, 10);
}

}  // namespace
