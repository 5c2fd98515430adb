// Black's material-gain search, the three-ply probe, and the services they
// stand on; every call leaves the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "engine/predicates/material_gain.h"
#include "engine/predicates/material_wins.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TEST(MaterialGain, StalemateSucceedsAndMateFails)
{
    TRootPosition stalemate("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 4);
    EXPECT_EQ(CanBlackForceMaterialGain(stalemate.Board(), 3, 1, 0, nullptr), 1);
    TRootPosition mate("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 4);
    EXPECT_EQ(CanBlackForceMaterialGain(mate.Board(), 3, 1, 0, nullptr), 0);
}

TEST(MaterialGain, WhitesCounterChanceDefersTheGain)
{
    // Qxd1 wins a rook (5) against a target of 4 (White keeps its queen,
    // so the line goes on) ...
    TRootPosition free("7k/8/8/8/3q4/7K/6Q1/3R4 b - - 0 1", 4);
    TChessboard& p = free.Board();
    EXPECT_EQ(predicate_guard::Guarded(p, "free", [&] { return CanBlackForceMaterialGain(p, 1, 4, 0, nullptr); }), 1);
    TMove found[MAX_MOVES];
    ASSERT_EQ(CanBlackForceMaterialGain(p, 1, 4, 0, found), 1);
    EXPECT_EQ(MoveToCoordinateText(found[0]), "d4d1");
    EXPECT_EQ(CanBlackForceMaterialGain(p, 1, 6, 0, nullptr), 0) << "a rook is not worth 6";
    // ... but not at once while White then promotes on b8 (8); one ply
    // makes only the immediate test.
    TRootPosition promotion("7k/1P6/8/8/3q4/7K/6Q1/3R4 b - - 0 1", 4);
    EXPECT_EQ(CanBlackForceMaterialGain(promotion.Board(), 1, 4, 0, nullptr), 0);
}

TEST(MaterialGain, ThreePlyProbeAndTheBesiegedZone)
{
    TRootPosition four("7k/8/8/8/8/8/8/R6K w - - 0 1", 1);
    four.Board().m_nMoves = 4;
    four.Board().m_nRootMoves = 4;
    EXPECT_FALSE(RunThreePlyProbe(four.Board()));
    TRootPosition five("7k/8/8/8/8/8/8/R6K w - - 0 1", 5);
    EXPECT_FALSE(predicate_guard::Guarded(five.Board(), "probe", [&] { return RunThreePlyProbe(five.Board()); }));
    EXPECT_EQ(static_cast<TSearchData*>(five.Board().m_pSearchData)->m_pfnProbeCallback, nullptr)
        << "the callback is put back";

    // Qxd4+ wins a rook with the rook, bishop and queen then on the zone.
    TRootPosition win("7k/R7/8/8/3r4/8/8/1B4QK w - - 0 1", 5);
    TChessboard& w = win.Board();
    EXPECT_TRUE(predicate_guard::Guarded(w, "win", [&] { return RunThreePlyProbe(w); }));
    EXPECT_TRUE(CanWhiteWinMaterialInPlies(w, 1, 0)) << "no callback: any position is accepted";
    TRootPosition mate("7k/R7/8/8/8/8/8/1B4QK w - - 0 1", 5);
    EXPECT_TRUE(RunThreePlyProbe(mate.Board())) << "Qg7# leaves Black no reply: a mate counts";
    TRootPosition nothing("7k/8/8/8/8/8/8/R6K w - - 0 1", 5);
    EXPECT_FALSE(RunThreePlyProbe(nothing.Board())) << "nothing to win";
    // A rook won far from a free king is not accepted by the probe.
    TRootPosition open("8/8/8/4k3/8/8/8/r5RK w - - 0 1", 5);
    EXPECT_TRUE(CanWhiteWinMaterialInPlies(open.Board(), 1, 0));
    EXPECT_FALSE(RunThreePlyProbe(open.Board()));

    // Rook, knight, bishop and queen on the zone of the h8 king.
    TRootPosition besieged("7k/R7/4N3/8/8/8/8/1B4QK w - - 0 1", 1);
    EXPECT_EQ(CountWhitePiecesAttackingKingZone(besieged.Board()), 4);
    EXPECT_EQ(HasMobileBlackPiece(besieged.Board()), 0);
    EXPECT_TRUE(IsBlackKingZoneBesieged(besieged.Board()));
    TRootPosition mobile("n6k/R7/4N3/8/8/8/8/1B4QK w - - 0 1", 1);
    EXPECT_EQ(HasMobileBlackPiece(mobile.Board()), 1);
    EXPECT_FALSE(IsBlackKingZoneBesieged(mobile.Board()));
}

TEST(MaterialGain, BestWhiteCapture)
{
    TRootPosition check("7k/8/8/8/8/8/1rn5/K7 w - - 0 1", 1);
    EXPECT_EQ(BestWhiteCaptureValue(check.Board()), 5) << "the king takes the unguarded rook";
    TRootPosition quiet("7k/8/8/3q4/1n6/8/8/K2R4 w - - 0 1", 1);
    EXPECT_EQ(BestWhiteCaptureValue(quiet.Board()), 9);
    TRootPosition none("7k/8/8/8/8/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(BestWhiteCaptureValue(none.Board()), 0);
}

// Where the check-only mate in two fires, brute force finds a mate within
// three plies; the record is left untouched everywhere.
TEST(MaterialGain, ChecksMateSoundlyAndRecordsStay)
{
    int fired = 0;
    const TNodeVisitor visit = [&](TChessboard& p, const std::string& where, int) {
        if (p.IsWhiteToMove()) {
            if (predicate_guard::Guarded(p, where, [&] { return HasWhiteMateInTwoByChecks(p); })) {
                ++fired;
                ASSERT_TRUE(brute::WhiteMatesWithin(p, 3)) << where;
            }
            predicate_guard::Guarded(p, where, [&] { return BestWhiteCaptureValue(p); });
            predicate_guard::Guarded(p, where, [&] { return CanWhiteWinMaterialInPlies(p, 1, 0); });
        } else if (p.m_nMoves >= 2) {
            predicate_guard::Guarded(p, where, [&] { return CanBlackForceMaterialGain(p, 1, 3, 0, nullptr); });
        }
        predicate_guard::Guarded(p, where, [&] { return IsBlackKingZoneBesieged(p); });
    };
    VisitPerftLayersAndRandomPositions(2, 17360, 3000, visit);
    EXPECT_GT(fired, 0);
}

}  // namespace
