// Follow-up probes after a move and the history of a piece, on built
// positions and a played line.
#include <gtest/gtest.h>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/white/follow_up_probes.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

TMove Move(const char* text)
{
    return MakeMove(Sq(text), Sq(text + 2), text[4] == 'q' ? KIND_QUEEN : 0);
}

}  // namespace

TEST(FollowUpProbes, RescueOfABlackPiece)
{
    struct TCase {
        const char* m_sFen;
        const char* m_sPiece;
        bool m_bExpected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        // The bishop on d5 can only flee to squares the rook does not
        // attack, which the test does not count.
        {"7k/8/8/3b4/8/8/8/K2R4 b - - 0 1", "d5", false, "fleeing to unattacked squares is no rescue"},
        // A pawn on e6 defends it where it stands after any other reply.
        {"7k/8/4p3/3b4/8/8/8/K2R4 b - - 0 1", "d5", true, "defended where it stands"},
        // The knight takes White's last piece: no mate is left.
        {"7k/8/8/3b4/8/8/1n6/K2R4 b - - 0 1", "d5", true, "a reply after which White cannot mate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, c.m_sWhy, [&] { return CanBlackRescuePieceOnSquare(p, Sq(c.m_sPiece)); }), c.m_bExpected)
            << c.m_sWhy;
    }
}

TEST(FollowUpProbes, SafeCaptureOn)
{
    TRootPosition loose("7k/8/8/8/3n4/8/8/K2R4 w - - 0 1", 3);
    TChessboard& p = loose.Board();
    EXPECT_TRUE(Guarded(p, "loose", [&] { return HasWhiteSafeCaptureOn(p, -1); }));
    EXPECT_TRUE(HasWhiteSafeCaptureOn(p, Sq("d4")));
    EXPECT_FALSE(HasWhiteSafeCaptureOn(p, Sq("e5"))) << "no capture there";
    // The only capture lands next to the black king with one attacker.
    TRootPosition near("8/8/8/8/3nk3/8/8/K2R4 w - - 0 1", 3);
    EXPECT_FALSE(HasWhiteSafeCaptureOn(near.Board(), -1));
    TRootPosition covered("7k/8/8/4p3/3n4/8/8/K2R4 w - - 0 1", 3);
    EXPECT_FALSE(HasWhiteSafeCaptureOn(covered.Board(), -1)) << "the knight is covered by the pawn";
}

TEST(FollowUpProbes, QuickMateAfterBlackMove)
{
    // With the white king on b6, Black's Kb8 allows Rh8 mate.
    TRootPosition root("k7/8/1K6/8/8/8/8/7R b - - 0 1", 3);
    TChessboard& p = root.Board();
    EXPECT_TRUE(AllowsQuickMateAfterBlackMove(p, Move("a8b8")));
    EXPECT_FALSE(TestWhitePieceAfterBlackMove(p, Sq("a1"), Move("a8b8"))) << "no white piece on a1";
}

TEST(FollowUpProbes, PieceHistory)
{
    // A black pawn promotes on b1 and the queen walks b6, c6, c7, d8 while
    // the white king shuffles.
    TRootPosition root("k7/8/8/8/8/7K/1p6/8 b - - 0 1", 8);
    TChessboard* p = &root.Board();
    EXPECT_FALSE(CameFromBlackPawn(*p, Sq("b2"))) << "at the root of an ordinary solve";
    const char* line[] = {"b2b1q", "h3h4", "b1b6", "h4h3", "b6c6", "h3h4", "c6c7", "h4h3", "c7d8"};
    for (const char* text : line) {
        TChessboard* next = CopyToNextPly(*p);
        TMove move = Move(text);
        const uint8_t made =
            next->IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move) : MakeBlackMoveForAnalysis(*next, &move, 0);
        ASSERT_EQ(made, MOVE_MADE) << text;
        p = next;
    }
    EXPECT_TRUE(CameFromBlackPawn(*p, Sq("d8"))) << "promoted five Black moves ago";
    EXPECT_FALSE(CameFromBlackPawn(*p, Sq("a8"))) << "the king was never a pawn";
}
