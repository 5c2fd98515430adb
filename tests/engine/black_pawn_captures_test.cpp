// Black pawns White attacks and can take, the guards of Black's promotion
// squares, and the other promotion kinds, by tables of positions.
#include <gtest/gtest.h>

#include <string>

#include "engine/white/black_pawn_captures.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(BlackPawnCaptures, AttackedCapturableAndStuck)
{
    struct TCase {
        const char* fen;
        int total, attacked, capturable, nearestFree, nearestUnprotected, attackedLow, capturableLow, stuckLow;
    };
    const TCase cases[] = {
        // Only the white king attacks d4, and the black king stands next to
        // it: attacked, not capturable.
        {"8/8/8/2k5/3pK3/8/8/8 w - - 0 1", 1, 1, 0, 8, 1, 0, 0, 0},
        // A white pawn's attack counts even against a defended pawn; the
        // king's distances go to e6, the pawn nothing protects.
        {"7k/8/4p3/3p4/2P5/8/8/K7 w - - 0 1", 1, 1, 1, 5, 5, 0, 0, 0},
        // The rook takes b2 for good: the pawn can neither push nor be
        // helped.
        {"1R6/8/7k/8/8/8/1p6/6K1 w - - 0 1", 1, 1, 1, 5, 5, 1, 1, 1},
        // The same with the black king near: it comes to the pawn's help.
        {"1R6/8/8/8/8/3k4/1p6/6K1 w - - 0 1", 1, 1, 1, 5, 5, 1, 1, 0},
        // Nothing attacked.
        {"7k/8/8/8/8/8/1p6/6K1 w - - 0 1", 0, 0, 0, 5, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        TAttackedBlackPawns out;
        EXPECT_EQ(Guarded(p, "count", [&] { return CountAttackedBlackPawns(p, out); }), c.total);
        EXPECT_EQ(out.m_nAttacked, c.attacked);
        EXPECT_EQ(out.m_nCapturable, c.capturable);
        EXPECT_EQ(out.m_nNearestFree, c.nearestFree);
        EXPECT_EQ(out.m_nNearestUnprotected, c.nearestUnprotected);
        EXPECT_EQ(out.m_nAttackedLow, c.attackedLow);
        EXPECT_EQ(out.m_nCapturableLow, c.capturableLow);
        EXPECT_EQ(out.m_nStuckLow, c.stuckLow);
    }
}

TEST(BlackPawnCaptures, ListedPawnsOnly)
{
    TFenPosition position("7k/8/4p3/3p4/2P5/8/8/K7 w - - 0 1", 9);
    TSmallByteSet list;
    list.Clear();
    list.Add(static_cast<uint8_t>(Sq("e6")));
    list.Add(static_cast<uint8_t>(Sq("h2")));   // no pawn there: skipped
    TAttackedBlackPawns out;
    EXPECT_EQ(CountAttackedBlackPawns(*position.m_Board, out, &list), 0);
    EXPECT_EQ(out.m_nNearestUnprotected, 5);
}

TEST(BlackPawnCaptures, PromotionSquaresStayCovered)
{
    struct TCase {
        const char* from;
        const char* to;
        bool covered;
    };
    // The b2 pawn promotes on b1 or by taking the rook on c1, which the
    // king on d2 guards.
    const TCase cases[] = {
        {"c1", "c5", false},   // the rook leaves b1
        {"c1", "a1", true},    // and keeps b1 and c1 from a1
        {"d2", "d1", true},    // the king still guards c1
        {"d2", "e3", false},   // it no longer does
        {"c1", "c8", true},    // leaves b1 but gives check
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        TFenPosition position("7k/8/8/8/8/8/1p1K4/2R5 w - - 0 1", 9);
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "cover", [&] { return DoesWhiteMoveCoverBlackPromotionSquares(p, Sq(c.from), Sq(c.to)); }),
                  c.covered);
    }
    // No black pawn on its second rank: always covered.
    TFenPosition none("7k/8/8/8/8/1p6/8/2R3K1 w - - 0 1", 9);
    EXPECT_TRUE(DoesWhiteMoveCoverBlackPromotionSquares(*none.m_Board, Sq("c1"), Sq("c5")));
}

TEST(BlackPawnCaptures, OtherPromotionKinds)
{
    struct TCase {
        uint8_t kind;
        std::vector<uint8_t> others;
    };
    const std::vector<TCase> cases = {
        {KIND_BISHOP, {KIND_ROOK, KIND_QUEEN, KIND_KNIGHT}},
        {KIND_KNIGHT, {KIND_BISHOP, KIND_ROOK, KIND_QUEEN}},
        {KIND_QUEEN, {KIND_BISHOP, KIND_ROOK, KIND_KNIGHT}},
        {0, {}},
        {KIND_PAWN, {}},
    };
    for (const auto& c : cases) {
        TSmallByteSet kinds;
        ListOtherPromotionKinds(c.kind, kinds);
        EXPECT_EQ(std::vector<uint8_t>(kinds.m_Members, kinds.m_Members + kinds.m_nCount), c.others) << int(c.kind);
    }
}
