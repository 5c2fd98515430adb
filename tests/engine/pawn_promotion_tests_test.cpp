// The white pawn promotion tests: the race test against an exact table of
// king-and-pawn endings, the seventh-rank tests on built positions; every
// test leaves the position as it found it.
#include <gtest/gtest.h>

#include <cstring>

#include "board/perft.h"
#include "engine/white/pawn_promotion_tests.h"
#include "pawn_promotion_race_table.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// The white king takes no part in the race: within the moves it reaches
// neither its pawn nor a square of the pawn's way, nor the black king.
bool KingStaysOut(int wk, int bk, int pawn, int moves)
{
    if (KingDistance(wk, bk) <= moves + 1)
        return false;
    for (int s = pawn; s < 64; s += 8)
        if (KingDistance(wk, s) <= moves + 1)
            return false;
    return true;
}

}  // namespace

TEST(PawnPromotionTests, RaceAgainstExactTable)
{
    auto& table = pawn_race::RaceTable();
    TChessboard& p = table.Scratch();
    int trues = 0, checked = 0, apart = 0;
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int pawn = 16; pawn < 56; ++pawn) {
                if (!table.SetUp(p, wk, bk, pawn))
                    continue;
                // The rule leaves White's own pieces on the pawn's way out of
                // account: a king there costs a tempo the rule does not count.
                if (SquareFile(wk) == SquareFile(pawn) && wk > pawn)
                    continue;
                const int exact = table.Distance(wk, bk, pawn);
                for (int moves = 1; moves <= 6; ++moves) {
                    p.m_nMoves = static_cast<uint16_t>(2 * moves - 1);
                    const bool said = CanWhitePawnPromoteInTime(p);
                    const bool truth = exact <= moves;
                    ++checked;
                    trues += said;
                    // A pawn called unstoppable promotes within the moves left.
                    if (said && !truth)
                        ADD_FAILURE() << "wk " << wk << " bk " << bk << " pawn " << pawn << " moves " << moves;
                    // Where the white king stays out of the race the rule of
                    // the square is exact.
                    apart += KingStaysOut(wk, bk, pawn, moves);
                    if (!said && truth && KingStaysOut(wk, bk, pawn, moves))
                        ADD_FAILURE() << "missed: wk " << wk << " bk " << bk << " pawn " << pawn << " moves " << moves;
                }
            }
    EXPECT_GT(trues, checked / 20);
    EXPECT_GT(apart, 1000);
}

TEST(PawnPromotionTests, MovesLeftForTheRace)
{
    // A free pawn on the sixth rank needs two moves; on the second, six
    // (the double step is not counted on).
    struct TCase {
        const char* m_sFen;
        int m_nPlies;
        bool m_bExpected;
    };
    const TCase cases[] = {
        {"k7/8/7P/8/8/8/8/K7 w - - 0 1", 1, false}, {"k7/8/7P/8/8/8/8/K7 w - - 0 1", 3, true},
        {"k7/8/8/8/8/8/7P/K7 w - - 0 1", 9, false}, {"k7/8/8/8/8/8/7P/K7 w - - 0 1", 11, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(c.m_nPlies);
        EXPECT_EQ(Guarded(p, "in time", [&] { return CanWhitePawnPromoteInTime(p); }), c.m_bExpected)
            << c.m_nPlies << " plies";
    }
    // With the pawn taken off nothing runs.
    TRootPosition root("k7/8/7P/8/8/8/8/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = 3;
    EXPECT_FALSE(Guarded(p, "lifted", [&] { return CanWhitePawnPromoteInTimeWithoutPiece(p, Sq("h6")); }));
}

TEST(PawnPromotionTests, SeventhRankPawns)
{
    struct TCase {
        const char* m_sFen;
        bool m_bOnSeventh, m_bSafely, m_bNearKing;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        {"k7/6P1/8/8/8/8/8/K7 w - - 0 1", true, true, false, "the king far from g8"},
        // The black king on the promotion square: the square is not empty.
        {"6k1/6P1/8/8/8/8/8/K7 w - - 0 1", false, false, false, "the king on g8"},
        // The king two squares from g8 but touching the unprotected pawn.
        {"8/6P1/4k3/8/8/8/8/K7 w - - 0 1", true, false, false, "king two away; g8 not attacked"},
        {"8/6P1/7k/8/8/8/8/K7 w - - 0 1", false, false, true, "the king touches the lone pawn"},
        // The king touches g8 and the protected pawn: the one guard of g8,
        // the rook, must be protected itself.
        {"R7/6Pk/5P2/8/8/8/8/K7 w - - 0 1", false, false, true, "one guard of g8, not protected"},
        {"R7/1K4Pk/5P2/8/8/8/8/8 w - - 0 1", true, false, true, "one guard of g8, protected by the king"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, "seventh", [&] { return CanWhitePawnOnSeventhPromote(p); }), c.m_bOnSeventh) << c.m_sWhy;
        EXPECT_EQ(Guarded(p, "safely", [&] { return CanWhitePawnAdvanceSafely(p); }), c.m_bSafely) << c.m_sWhy;
        EXPECT_EQ(HasFreeWhitePawnOnSeventhNearBlackKing(p), c.m_bNearKing) << c.m_sWhy;
    }
}

TEST(PawnPromotionTests, PawnBesideKing)
{
    // The king went from e6 to e7: d8 is newly guarded. The d-pawn
    // promotes: d8 is empty and only the black king attacks it, with no
    // further black piece to come.
    TRootPosition root("8/2kP4/4K3/8/8/8/8/8 w - - 0 1", 1);
    TChessboard& before = root.Board();
    TChessboard* after = CopyToNextPly(before);
    TMove step = MakeMove(Sq("e6"), Sq("e7"));
    ASSERT_EQ(MakeWhiteMoveForAnalysis(*after, &step), MOVE_MADE);
    EXPECT_TRUE(CanWhitePawnBesideKingPromote(*after));
    // From e8 to e7: d8 was guarded before the move, so the pawn is not
    // counted.
    TRootPosition guarded("4K3/2kP4/8/8/8/8/8/8 w - - 0 1", 1);
    TChessboard& g = guarded.Board();
    TChessboard* moved = CopyToNextPly(g);
    TMove back = MakeMove(Sq("e8"), Sq("e7"));
    ASSERT_EQ(MakeWhiteMoveForAnalysis(*moved, &back), MOVE_MADE);
    EXPECT_FALSE(CanWhitePawnBesideKingPromote(*moved));
    // Below the seventh rank: never.
    TRootPosition low("8/2kP4/8/4K3/8/8/8/8 w - - 0 1", 1);
    EXPECT_FALSE(CanWhitePawnBesideKingPromote(low.Board()));
}

TEST(PawnPromotionTests, SafePromotionKeepsTheRecord)
{
    TRootPosition root("k7/6P1/8/8/8/8/8/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    TChessboard* slot = &p.m_pSearchData->m_pPlyStack[p.m_nMoves];
    std::memset(static_cast<void*>(slot), 0x5A, sizeof *slot);
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), slot, sizeof before);
    CanSomeWhitePawnPromoteSafely(p, *slot);
    EXPECT_EQ(std::memcmp(&before, slot, sizeof before), 0);
}

TEST(PawnPromotionTests, FarthestUnprotectedPawn)
{
    TRootPosition chain("k7/8/8/8/8/2P5/1P1P4/K7 w - - 0 1", 1);
    TSquareSet set;
    set.Clear();
    // b2 and d2 protect c3, but nothing protects b2 or d2.
    EXPECT_EQ(FindFarthestUnprotectedWhitePawn(chain.Board(), set), DistanceKey(Sq("d2"), Sq("a1")));
    EXPECT_EQ(set.m_nCount, 2);
    TRootPosition all("k7/8/8/8/8/2P1P3/3P4/K7 w - - 0 1", 1);
    // d2 is protected by nobody: c3 and e3 stand above it.
    set.Clear();
    EXPECT_EQ(FindFarthestUnprotectedWhitePawn(all.Board(), set), DistanceKey(Sq("d2"), Sq("a1")));
    TRootPosition none("k7/8/8/8/8/3P4/2P1P3/K7 w - - 0 1", 1);
    set.Clear();
    EXPECT_EQ(FindFarthestUnprotectedWhitePawn(none.Board(), set), DistanceKey(Sq("e2"), Sq("a1")));
    // No unprotected pawn (here: no pawn at all): -1.
    TRootPosition bare("k7/8/8/8/8/8/8/K7 w - - 0 1", 1);
    set.Clear();
    EXPECT_EQ(FindFarthestUnprotectedWhitePawn(bare.Board(), set), -1);
}
