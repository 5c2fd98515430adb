// The one-move probes: safe White moves (and the pass that lets them answer
// with Black to move) and Black's uncapturable checks, against the legal
// move lists.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "defence_positions.h"
#include "engine/black/safe_move_probes.h"
#include "engine/black/safe_white_moves.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using predicate_guard::Guarded;

namespace {

// Black's move leaves a check that no legal White move answers by taking
// the checker (in double check: the moved piece); or the maker reports the
// move as refuting.
bool BruteUncapturableCheck(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*next, &move, 0);
        if (result == MOVE_REFUSED)
            continue;
        if (result & 0x80)
            return true;
        const int checker = next->m_nWhiteKingChecker;
        if (checker < 0)
            continue;
        const int target = checker == 64 ? move.m_nTo : checker;
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
        bool taken = false;
        for (int j = 0; j < m && !taken; ++j)
            taken = replies[j].m_nTo == target;
        if (!taken)
            return true;
    }
    return false;
}

}  // namespace

TEST(SafeMoveProbes, SafeWhiteMoveAndItsPass)
{
    defence_positions::VisitAfterBlackMoves(1264, 300, 1, [&](TChessboard& p, const std::string& where) {
        if (p.m_nMoves < 3)
            return;
        const bool any = CountWhiteMovesSafeFromCapture(p) > 0;
        EXPECT_EQ(Guarded(p, where, [&] { return HasSafeWhiteMove(p); }), any) << where;
        const bool avoiding = Guarded(p, where, [&] { return HasSafeWhiteMoveAvoidingRepetition(p); });
        if (avoiding) {
            EXPECT_TRUE(any) << where;
        }
        Guarded(p, where, [&] { return HasSafeLegalWhiteMove(p); });
    });
    // With Black to move, the answer is the one after Black's pass.
    std::mt19937 random(1265);
    for (int i = 0; i < 200; ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, false);
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        if (p.m_nBlackKingChecker >= 0)
            continue;
        const bool answer = Guarded(p, fen, [&] { return HasSafeWhiteMove(p); });
        EXPECT_EQ(answer, CountWhiteMovesSafeFromCapture(PassOnNextPly(p)) > 0) << fen;
    }
}

TEST(SafeMoveProbes, KingStepsAloneAreNoSafeMoves)
{
    struct TRow {
        const char* m_Fen;
        bool m_bSafe;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", false, "only king steps"},
        {"k7/8/8/8/8/8/8/KR6 w - - 0 1", true, "the rook has safe squares"},
        {"8/8/8/8/8/8/8/R1K2k2 w - - 0 1", true, "a king step off the rank uncovers the rook's check"},
        {"8/8/8/8/8/8/8/2K2k2 w - - 0 1", false, "nothing behind the king"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return HasSafeWhiteMove(p); }), row.m_bSafe) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return HasSafeLegalWhiteMove(p); }), row.m_bSafe) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(SafeMoveProbes, UncapturableBlackChecksAgreeWithTheLegalReplies)
{
    int found = 0;
    std::mt19937 random(1266);
    for (int i = 0; i < 600 && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, false);
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        const bool truth = BruteUncapturableCheck(p);
        ASSERT_EQ(Guarded(p, fen, [&] { return HasBlackUncapturableCheck(p); }), truth) << fen;
        found += truth;
    }
    EXPECT_GT(found, 30);
}

// Black's moves that give no check are skipped; they used to be judged by
// the white king's checker square, which is negative after such a move.
TEST(SafeMoveProbes, QuietBlackMovesAreNoUncapturableChecks)
{
    TRootPosition quiet("k7/8/8/8/8/8/8/K7 w - - 0 1", 5);
    EXPECT_FALSE(Guarded(quiet.Board(), "kings only", [&] { return HasBlackUncapturableCheck(quiet.Board()); }));
    TRootPosition check("k7/8/8/8/8/8/8/K6r w - - 0 1", 5);
    EXPECT_TRUE(HasBlackUncapturableCheck(check.Board())) << "White to move in check";
    TRootPosition rook("k7/7r/8/8/8/8/8/K7 w - - 0 1", 5);
    EXPECT_TRUE(HasBlackUncapturableCheck(rook.Board())) << "after White's pass, ...Rh1+ cannot be taken";
}
