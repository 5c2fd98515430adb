// Scoring Black's replies: the keys of the small cases, and on random
// positions the sort (ascending, equal keys in listed order), the count of
// accepted replies (255 when the maker gives the line up after one) and the
// mate key, against the legal moves; the position comes back byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_reply_scores.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

int8_t KeyOf(TChessboard& p, const char* from, const char* to)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    const int count = Guarded(p, "keys", [&] { return ScoreBlackReplies(p, moves, n); });
    EXPECT_EQ(count, n);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == Sq(from) && moves[i].m_nTo == Sq(to))
            return moves[i].m_nScore;
    ADD_FAILURE() << from << to << " not found";
    return 0;
}

TEST(BlackReplyScores, KeysOfTheSmallCases)
{
    // Rxe1+ takes an undefended queen with check; the white king can step
    // away and nothing takes the rook: -9 - 1.
    TRootPosition rook("k3r3/7R/8/8/8/8/8/4Q1K1 b - - 0 1", 1);
    EXPECT_EQ(KeyOf(rook.Board(), "e8", "e1"), -10);
    // A quiet king step from the edge one square inwards: 8 x (0 - 1).
    TRootPosition king("8/8/8/8/8/8/8/k5K1 b - - 0 1", 1);
    EXPECT_EQ(KeyOf(king.Board(), "a1", "b2"), -8);
    // A queen promotion (-2) with check (-1): the capture term belongs to
    // piece moves only, so the king's taking of the new queen adds nothing.
    TRootPosition promotion("8/8/8/8/8/k7/5pK1/8 b - - 0 1", 1);
    EXPECT_EQ(KeyOf(promotion.Board(), "f2", "f1"), -3);
}

TEST(BlackReplyScores, SortedStablyWithMatesFirstAndRefusedLast)
{
    int mates = 0, ties = 0;
    VisitRandomSmallPositions(1418, 3000, [&](TChessboard& p, const std::string& where, int) {
        if (p.IsWhiteToMove())
            return;
        TMove moves[MAX_MOVES + 1];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        // A reply after which the maker gives the line up ends the scoring.
        bool givenUp = false;
        for (int i = 0; i < n; ++i) {
            TMove made = moves[i];
            givenUp = givenUp || MakeBlackMove(*CopyToNextPly(p), &made, 0) == MOVE_NO_MATE_LEFT;
        }
        if (givenUp) {
            ASSERT_EQ(Guarded(p, where, [&] { return ScoreBlackReplies(p, moves, n); }), 255) << where;
            return;
        }
        std::map<std::tuple<int, int, int>, int> order;
        for (int i = 0; i < n; ++i)
            order[{moves[i].m_nFrom, moves[i].m_nTo, moves[i].PromotionKind()}] = i;
        const int count = Guarded(p, where, [&] { return ScoreBlackReplies(p, moves, n); });
        ASSERT_EQ(count, n) << where;
        for (int i = 0; i < n; ++i) {
            TChessboard* after = PlayLegal(p, moves[i]);
            TMove replies[MAX_MOVES];
            const bool mate = after->m_nWhiteKingChecker >= 0 && GenerateLegalMoves(*after, replies, MAX_MOVES) == 0;
            ASSERT_EQ(moves[i].m_nScore == REPLY_KEY_UNANSWERED_CHECK, mate) << where << " " << MoveText(moves[i]);
            mates += mate;
            if (i == 0)
                continue;
            ASSERT_LE(moves[i - 1].m_nScore, moves[i].m_nScore) << where;
            if (moves[i - 1].m_nScore == moves[i].m_nScore) {
                ++ties;
                ASSERT_LT((order[{moves[i - 1].m_nFrom, moves[i - 1].m_nTo, moves[i - 1].PromotionKind()}]),
                          (order[{moves[i].m_nFrom, moves[i].m_nTo, moves[i].PromotionKind()}]))
                    << where << ": equal keys out of their listed order";
            }
        }
    });
    EXPECT_GT(mates, 0);
    EXPECT_GT(ties, 100);
}

}  // namespace
