// The pawn race and promotion tests on positions built by hand.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/pawn_promotion_tests.h"
#include "engine/predicates/queen_capture_tests.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(BlackNodePromotionTests, PromotionRaceAgainstTheBareKingOrAfterACapture)
{
    struct Case {
        const char* fen;
        int plies;
        bool expected;
    };
    const Case cases[] = {
        {"7k/4P3/8/8/8/8/8/KRB5 w - - 0 1", 1, true},    // one step, one move
        {"7k/8/8/8/8/8/4P3/KRB5 w - - 0 1", 11, true},   // six steps, six moves
        {"7k/8/8/8/8/8/4P3/KRB5 w - - 0 1", 9, false},   // the double step is not credited
        {"7k/4P3/8/8/8/8/8/KR6 w - - 0 1", 5, false},    // one figure is too few
        {"1n5k/8/4P3/8/8/8/8/KRB5 w - - 0 1", 5, true},  // Rxb8, then two moves for two steps
        {"1n5k/8/4P3/8/8/8/8/KRB5 w - - 0 1", 3, false}, // one move left after the capture
        {"1n5k/p7/4P3/8/8/8/8/KRB5 w - - 0 1", 5, false},  // two black men
    };
    for (const Case& c : cases) {
        TRootPosition root(c.fen, 1);
        root.Board().m_nMoves = root.Board().m_nRootMoves = static_cast<uint16_t>(c.plies);
        EXPECT_EQ(Guarded(root.Board(), c.fen, [&] { return CanWhitePromotePawnInTime(root.Board()); }), c.expected)
            << c.fen << " " << c.plies;
    }
}

TEST(BlackNodePromotionTests, SafePromotionWithCheckOrThreat)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"7k/4P3/8/8/8/8/8/K7 w - - 0 1", true},     // e8=Q+ on a square nobody guards
        {"8/4P3/8/8/3k4/8/8/K7 w - - 0 1", false},   // safe, but neither check nor threat
        {"8/4P1k1/8/8/8/8/8/K7 w - - 0 1", false},   // only e8=N would check
        {"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", true},   // e8 is guarded, exd8=Q+ is not
        {"3rr2k/4P3/8/8/8/8/8/K7 w - - 0 1", false}, // e8 blocked, d8 guarded by the rook on e8
        {"5k2/4P3/8/8/8/8/8/K7 w - - 0 1", false},   // the king guards e8
    };
    for (const Case& c : cases) {
        TRootPosition root(c.fen, 5);
        EXPECT_EQ(Guarded(root.Board(), c.fen, [&] { return HasSafeWhitePromotion(root.Board()); }), c.expected)
            << c.fen;
    }
}

TEST(BlackNodePromotionTests, SoleGuardWithThePromotingPawnGone)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka2 Pe7", "Kh6 Re1");
    b->m_nMoves = 3;
    b->m_nWhiteKingChecker = -1;
    const int e8 = Sq("e8");
    EXPECT_TRUE(CanWhiteTakeSoleBlackAttacker(*b, SquareFile(e8), SquareRank(e8))) << "the pawn screens e8";
    EXPECT_FALSE(Guarded(*b, "vacated", [&] { return TestWithSquareVacated(*b, SquareFile(e8), SquareRank(e8), Sq("e7")); }))
        << "the rook on e1 alone guards e8 and nothing takes it";
    test_position::PlacePieces(*b, "Ka2 Pe7 Rh1", "Kh6 Re1");
    EXPECT_TRUE(TestWithSquareVacated(*b, SquareFile(e8), SquareRank(e8), Sq("e7"))) << "Rxe1";
}

TEST(BlackNodePromotionTests, StoppingAPushedBlackPawn)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        bool expected;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3p4/8/8/K7 w - - 0 1", "d5", "d4", true},     // the king reaches d1 in time
        {"K3k3/8/8/8/3p4/8/8/8 w - - 0 1", "d5", "d4", false},    // too far, nothing else
        {"K3k3/8/8/8/3p4/8/8/8 w - - 0 1", "e5", "d4", false},    // a capture, not a push
        {"K3k3/8/8/8/3p4/8/3p4/8 w - - 0 1", "d5", "d4", true},   // its own pawn blocks the file
        {"K3k3/8/8/8/3p4/8/2P5/8 w - - 0 1", "d5", "d4", true},   // c2 takes on d3
    };
    for (const Case& c : cases) {
        TRootPosition root(c.fen, 3);
        root.Board().m_LastMove = MakeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(Guarded(root.Board(), c.fen, [&] { return CanWhiteStopPushedBlackPawn(root.Board()); }),
                  c.expected)
            << c.fen << " " << c.from << c.to;
    }
}

}  // namespace
