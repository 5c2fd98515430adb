// Static pawn judgements: will a white pawn promote, is its path contested.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/forced_mate/pawn_race_tests.h"
#include "engine/predicates/selection_patterns.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TPromotionCase {
    const char* m_Fen;
    int m_nPlies;
    const char* m_Pawn;
    int m_nTolerance;
    bool m_bPromotes;
    const char* m_Note;
};

TEST(PawnRaceTests, WhitePawnPromotion)
{
    const TPromotionCase cases[] = {
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", 1, "a7", 0, true, "free promotion square"},
        {"1k6/P7/8/8/8/8/8/4K3 w - - 0 1", 1, "a7", 0, false, "guarded square, no time"},
        {"1k6/P7/8/8/8/8/8/4K3 w - - 0 1", 31, "a7", 0, true, "guarded square, plenty of moves"},
        {"1n6/Pk6/8/8/8/8/8/4K3 w - - 0 1", 1, "a7", 0, false, "the black man beside is defended"},
        {"1r6/P7/8/8/8/8/8/4K2k w - - 0 1", 1, "a7", 0, true, "the black man beside can be taken"},
        {"7K/8/8/4P3/8/8/8/k1n5 w - - 0 1", 5, "e5", 1, true, "one knight tolerated: the race"},
        {"7K/8/8/4P3/8/8/8/k1n5 w - - 0 1", 5, "e5", 0, false, "one knight not tolerated"},
        {"7k/8/p7/P7/8/8/8/2BRK3 w - - 0 1", 31, "a5", 0, false, "blocker on the bishop's other colour"},
        {"7k/8/p7/P7/8/8/8/3RKB2 w - - 0 1", 31, "a5", 0, true, "blocker on the bishop's colour"},
        {"7k/8/3p4/3P4/8/8/8/2BRK3 w - - 0 1", 31, "d5", 0, true, "a centre pawn breaks through one blocker"},
        {"7k/8/8/P7/8/8/8/3QKr2 w - - 0 1", 31, "a5", 0, false, "a black rook can stop it"},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.m_Fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(c.m_nPlies);
        const bool answer = predicate_guard::Guarded(
            p, c.m_Note, [&] { return TestWhitePawnPromotionOnSquare(p, Sq(c.m_Pawn), c.m_nTolerance); });
        EXPECT_EQ(answer, c.m_bPromotes) << c.m_Note;
    }
}

struct TContestCase {
    const char* m_Fen;
    const char* m_Pawn;
    int m_nExcepted;
    bool m_bContested;
    const char* m_Note;
};

TEST(PawnRaceTests, WhitePawnPathContested)
{
    const TContestCase cases[] = {
        {"8/8/r7/4P3/8/8/8/k6K w - - 0 1", "e5", 255, true, "a rook watches the square ahead"},
        {"8/8/r7/4P3/8/8/8/k6K w - - 0 1", "e5", Sq("a6"), false, "that rook excepted"},
        {"8/4n3/8/4P3/8/8/8/k6K w - - 0 1", "e5", 255, true, "a black man further up the file"},
        {"8/8/4n3/4P3/8/8/8/k6K w - - 0 1", "e5", 255, false, "a blocker directly ahead guards nothing"},
        {"5k2/8/8/4P3/8/8/8/7K w - - 0 1", "e5", 255, true, "the black king reaches the path"},
        {"8/8/8/4P3/8/8/8/k6K w - - 0 1", "e5", 255, false, "nothing near"},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.m_Fen, 1);
        TChessboard& p = root.Board();
        const int s = Sq(c.m_Pawn);
        const bool answer = predicate_guard::Guarded(p, c.m_Note, [&] {
            return IsWhitePawnPathContested(p, SquareFile(s), SquareRank(s), c.m_nExcepted);
        });
        EXPECT_EQ(answer, c.m_bContested) << c.m_Note;
    }
}

}  // namespace

namespace {

TEST(PawnRaceTests, BlackPawnRunners)
{
    const struct {
        const char* m_Fen;
        const char* m_Pawn;
        int m_nLenient;
        int m_nStrict;
        const char* m_Note;
    } cases[] = {
        {"8/8/8/8/2K5/3p4/8/k7 w - - 0 1", "d3", 254, 0, "White's king can take the pawn"},
        {"k7/8/8/8/8/3p4/3p4/7K b - - 0 1", "d3", 0, 0, "a black pawn below stops it"},
        {"k6K/8/8/8/8/p7/8/8 b - - 0 1", "a3", 1, 1, "a free runner"},
        {"k6K/8/8/8/8/3p4/4N3/8 b - - 0 1", "d3", 1, 1, "it takes an unguarded knight"},
        {"k6K/8/8/8/8/p7/8/1R6 b - - 0 1", "a3", 0, 0, "the rook watches the path"},
        {"k6K/8/8/8/8/8/p7/R7 b - - 0 1", "a2", 0, 0, "the rook blocks the promotion square"},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.m_Fen, 1);
        TChessboard& p = root.Board();
        const int s = Sq(c.m_Pawn);
        const int lenient = predicate_guard::Guarded(
            p, c.m_Note, [&] { return TestBlackPawnOnSquare(p, SquareFile(s), SquareRank(s), false); });
        const int strict = predicate_guard::Guarded(
            p, c.m_Note, [&] { return TestBlackPawnOnSquare(p, SquareFile(s), SquareRank(s), true); });
        EXPECT_EQ(lenient, c.m_nLenient) << c.m_Note;
        EXPECT_EQ(strict, c.m_nStrict) << c.m_Note;
    }
}

TEST(PawnRaceTests, PromotionGuardLostByTheOnlyGuard)
{
    // The rook alone holds b1 against the pawn on b2; moved to h2 it gives
    // the square up, moved along the first rank it keeps it.
    TRootPosition root("k6K/8/8/8/8/8/1p6/7R w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_FALSE(predicate_guard::Guarded(p, "rook leaves",
                                          [&] { return DoesWhiteMoveKeepBlackPromotionGuarded(p, Sq("h1"), Sq("h2")); }));
    EXPECT_TRUE(DoesWhiteMoveKeepBlackPromotionGuarded(p, Sq("h1"), Sq("f1")));
    // On a4 it gives b1 up but attacks the black king: kept.
    EXPECT_TRUE(DoesWhiteMoveKeepBlackPromotionGuarded(p, Sq("h1"), Sq("a4")));
}

}  // namespace
