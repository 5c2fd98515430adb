// The fixed patterns of black-node pruning by tables, and the stalemate
// guard against the legal move list.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_node_patterns.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using predicate_guard::Guarded;

namespace {

// Some legal White move leaves Black without a legal move and not in check.
bool BruteForceStalemate(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = probe_test::PlayLegal(p, moves[i]);
        TMove replies[MAX_MOVES];
        if (after->m_nBlackKingChecker < 0 && GenerateLegalMoves(*after, replies, MAX_MOVES) == 0)
            return true;
    }
    return false;
}

TEST(BlackNodePatterns, StalemateGuardIsSound)
{
    int claimed = 0;
    probe_test::VisitRandomSmallPositions(12030, 15000, [&](TChessboard& p, const std::string& fen, int) {
        if (!p.IsWhiteToMove())
            return;
        const bool answer = Guarded(p, fen, [&] { return CanWhiteStalemateBlack(p); });
        if (answer) {
            ++claimed;
            ASSERT_TRUE(BruteForceStalemate(p)) << fen;
        }
    });
    EXPECT_GT(claimed, 5);
    TRootPosition queen("7k/5K2/8/4Q3/8/8/8/8 w - - 0 1", 3);
    EXPECT_TRUE(CanWhiteStalemateBlack(queen.Board())) << "Qg6 stalemates";
    TRootPosition rook("8/8/8/4k3/8/8/8/K6R w - - 0 1", 3);
    EXPECT_FALSE(CanWhiteStalemateBlack(rook.Board()));
}

TEST(BlackNodePatterns, FixedPatternsTable)
{
    struct TRow {
        const char* m_Fen;
        bool m_bNet;
        bool m_bFreeRook;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/5QPk/4K3/8/8/8/8/8 b - - 0 1", true, false, "the net on h7"},
        {"6n1/5QPk/4K3/8/8/8/8/8 b - - 0 1", false, false, "g8 holds a piece"},
        {"8/kPQ5/3K4/8/8/8/8/8 b - - 0 1", true, false, "the mirror on a7"},
        {"8/8/8/8/k7/8/r7/7K b - - 0 1", false, true, "a rook two squares below its king, out of reach"},
        {"8/8/8/8/k7/8/r7/N6K b - - 0 1", false, false, "with a white knight, two ranks apart on the file"},
        {"8/8/8/8/k7/r7/8/7K b - - 0 1", false, false, "a rook next to its king"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        EXPECT_EQ(MatchesQueenPawnNetOnH7(root.Board()), row.m_bNet) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(IsBlackRookFreeNearKing(root.Board()), row.m_bFreeRook) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(BlackNodePatterns, QueenCheckingAgainAndAgain)
{
    TRootPosition root("k7/8/8/8/q7/8/P7/6K1 w - - 0 1", 6);
    TChessboard* p = &root.Board();
    const char* line[][2] = {{"a2", "a3"}, {"a4", "d4"}, {"g1", "h1"}, {"d4", "d1"},
                             {"h1", "h2"}, {"d1", "h5"}, {"h2", "g3"}, {"h5", "g5"}};
    TChessboard* after[8];
    for (int i = 0; i < 8; ++i)
        after[i] = p = &probe_test::PlayNamed(*p, line[i][0], line[i][1]);
    EXPECT_TRUE(IsBlackQueenCheckingRepeatedly(*after[7])) << "three checks in a row by the queen";
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(*after[5])) << "only two checks before it";
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(*after[6])) << "White not in check";
}

}  // namespace
