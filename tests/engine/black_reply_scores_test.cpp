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
#include "engine/predicates/deepening_probes.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/solve_support.h"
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
    // A quiet king step from the edge one square inwards: 8 x (0 - 1).
    TRootPosition king("8/7Q/8/8/8/8/8/k5K1 b - - 0 1", 1);
    EXPECT_EQ(KeyOf(king.Board(), "a1", "b2"), -8);
    // A queen promotion (-2) with check (-1): the capture term belongs to
    // piece moves only, so the king's taking of the new queen adds nothing.
    TRootPosition promotion("7Q/8/8/8/8/k7/5pK1/8 b - - 0 1", 1);
    EXPECT_EQ(KeyOf(promotion.Board(), "f2", "f1"), -3);
    // A smothered mate with the white queen on the board and the kings
    // near: the unanswered-check key.
    TRootPosition mate("Q7/8/8/8/8/3nk3/6PP/6RK b - - 0 1", 1);
    EXPECT_EQ(KeyOf(mate.Board(), "d3", "f2"), REPLY_KEY_UNANSWERED_CHECK);
}

TEST(BlackReplyScores, RookTakingTheQueenWithCheckRefutes)
{
    // Rxe1+ takes an undefended queen with check; nothing takes the rook
    // and the white king can step away. The key would be -9 - 1, but the
    // refutation rules decide first: the rook checks and cannot be taken,
    // and White has no queen left, so the scoring stops with 255.
    TRootPosition rook("k3r3/7R/8/8/8/8/8/4Q1K1 b - - 0 1", 1);
    TChessboard& p = rook.Board();
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    EXPECT_EQ(Guarded(p, "Rxe1+", [&] { return ScoreBlackReplies(p, moves, n); }), 255);
    EXPECT_TRUE(IsRefutingBlackReply(PlayNamed(p, "e8", "e1")));
}

TEST(BlackReplyScores, RefutationRules)
{
    struct TRow {
        const char* fen;  // Black to move
        const char* from;
        const char* to;
        bool refutes;
        const char* why;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/8/8/K2Q4 b - - 0 1", "a8", "b8", false, "a quiet king step with the queen on the board"},
        {"k7/8/8/8/8/8/8/K2R4 b - - 0 1", "a8", "b8", true, "no white queen"},
        {"k7/8/8/8/8/8/1r6/K2Q4 b - - 0 1", "b2", "a2", false, "the white king takes the checking rook"},
        {"k7/8/8/8/8/2r5/8/K2Q4 b - - 0 1", "c3", "c1", false, "the queen takes the checking rook"},
        {"k7/8/3Q4/8/8/8/r7/7K b - - 0 1", "a2", "a1", true, "the rook checks, nothing takes it"},
        {"1k6/8/8/8/8/8/1r1r4/Q6K b - - 0 1", "d2", "d8", true, "two free rooks far from the white king"},
        {"1k6/8/8/8/8/8/6r1/Q6K b - - 0 1", "g2", "g5", true, "a free rook far from the white king"},
        {"1k6/8/8/8/8/8/6r1/Q6K b - - 0 1", "g2", "g1", false, "the white king takes the rook"},
        {"1k6/8/8/8/8/8/8/Q3rn1K b - - 0 1", "f1", "g3", true, "double check"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 4);
        TChessboard& after = PlayNamed(root.Board(), row.from, row.to);
        EXPECT_EQ(Guarded(after, row.why, [&] { return IsRefutingBlackReply(after); }), row.refutes)
            << row.fen << " " << row.from << row.to << ": " << row.why;
    }
}

TEST(BlackReplyScores, RepetitionRefutes)
{
    auto problem = solve_support::MakeProblem("k7/8/8/8/8/8/8/K2Q4 w - - 0 1", 5);
    TChessboard& start = *problem->m_pStartBoard;
    TChessboard& a = PlayNamed(start, "d1", "d2");
    TChessboard& b = PlayNamed(a, "a8", "b8");
    TChessboard& c = PlayNamed(b, "d2", "d1");
    EXPECT_FALSE(IsRefutingBlackReply(b)) << "nothing repeated yet";
    TChessboard& d = PlayNamed(c, "b8", "a8");
    EXPECT_TRUE(IsRefutingBlackReply(d)) << "the start position again, Black having moved";
    // The king goes elsewhere: no repetition.
    TChessboard& e = PlayNamed(c, "b8", "b7");
    EXPECT_FALSE(IsRefutingBlackReply(e));
}

TEST(BlackReplyScores, SortedStablyWithMatesFirstAndRefusedLast)
{
    int ties = 0, scored = 0;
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
        // So does a reply the refutation rules judge decisive.
        for (int i = 0; i < n && !givenUp; ++i) {
            TChessboard* after = CopyToNextPly(p);
            TMove made = moves[i];
            givenUp = MakeBlackMove(*after, &made, 0) != MOVE_REFUSED && IsRefutingBlackReply(*after);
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
        ++scored;
        for (int i = 0; i < n; ++i) {
            TChessboard* after = PlayLegal(p, moves[i]);
            TMove replies[MAX_MOVES];
            const bool mate = after->m_nWhiteKingChecker >= 0 && GenerateLegalMoves(*after, replies, MAX_MOVES) == 0;
            ASSERT_EQ(moves[i].m_nScore == REPLY_KEY_UNANSWERED_CHECK, mate) << where << " " << MoveText(moves[i]);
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
    // Most mates by a black reply are refutations now (a checking rook, no
    // white queen); the mate key has its boxed case.
    EXPECT_GT(scored, 50);
    EXPECT_GT(ties, 100);
}

}  // namespace
