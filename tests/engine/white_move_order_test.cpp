// The ordering keys of White's moves: the fine order of the mate search and
// the coarse order of the forced-mate board tests, and Black's promotion
// gain they look at.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "engine/predicates/material_probes.h"
#include "engine/predicates/white_move_order.h"
#include "engine/search/mate_search.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

struct TKeyCase {
    const char* fen;
    const char* move;   // from, to and a promotion letter
    int key;
    const char* why;
};

template <class Score>
void CheckKeys(const TKeyCase* cases, int n, Score score)
{
    for (int c = 0; c < n; ++c) {
        SCOPED_TRACE(cases[c].fen);
        TRootPosition root(cases[c].fen, 3);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int count = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < count; ++i)
            moves[i].m_nScore = 5;   // the key a move keeps when no class takes it
        const int playable = predicate_guard::Guarded(p, cases[c].fen, [&] { return score(p, moves, count); });
        EXPECT_EQ(playable, count);
        bool found = false;
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                EXPECT_LE(moves[i - 1].m_nScore, moves[i].m_nScore) << "sorted by key";
            }
            if (MoveToCoordinateText(moves[i]) == cases[c].move) {
                found = true;
                EXPECT_EQ(moves[i].m_nScore, cases[c].key) << cases[c].move << ": " << cases[c].why;
            }
        }
        EXPECT_TRUE(found) << cases[c].move;
    }
}

TEST(WhiteMoveOrder, FineKeys)
{
    const TKeyCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R6K w - - 0 1", "a1a8", -8, "a mate is keyed as any check"},
        {"k7/4P3/8/8/8/8/8/7K w - - 0 1", "e7e8q", -12, "a checking queen promotion Black cannot take"},
        {"7k/8/8/8/1p6/8/8/KN6 w - - 0 1", "b1c3", 2, "a knight the b4 pawn can take"},
        {"7k/8/8/8/1p6/8/8/KN6 w - - 0 1", "b1d2", 0, "a quiet knight move"},
        {"7k/8/8/8/8/8/1p6/R6K w - - 0 1", "h1g1", 4, "b2xa1 stays open to Black"},
        {"7k/8/8/8/8/8/1p6/R6K w - - 0 1", "a1b1", 0, "the pawn is stopped"},
        {"7k/8/8/8/8/8/1p6/R6K w - - 0 1", "a1a8", -8, "a check: b1=Q would not answer it"},
        {"7k/8/8/8/8/8/1p6/R6K w - - 0 1", "a1a7", 4, "a quiet move that leaves b1=Q"},
        {"7k/8/8/8/8/8/P7/7K w - - 0 1", "a2a3", 0, "a pawn move is never tested for safety"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1h2", -4, "a quiet move that threatens Rh8#"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "b6c6", 0, "after Kc6 Rh8+ leaves a7 open"},
    };
    CheckKeys(cases, static_cast<int>(std::size(cases)),
              [](TChessboard& p, TMove* moves, int count) { return ScoreAndSortWhiteMoves(p, count, moves); });
}

TEST(WhiteMoveOrder, CoarseKeys)
{
    const TKeyCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R6K w - - 0 1", "a1a8", -128, "mate first"},
        {"7k/8/8/8/8/8/8/K1R3r1 w - - 0 1", "c1g1", -64, "a rook taken without a queen to lose"},
        {"3r4/7k/8/4Q3/8/8/8/K2R4 w - - 0 1", "d1d8", -64, "a rook taken with the queen safe"},
        {"3r4/2b4k/8/4Q3/8/8/8/K2R4 w - - 0 1", "d1d8", 5, "the c7 bishop takes the queen"},
        {"7k/8/7N/8/8/8/8/K6R w - - 0 1", "h6f7", -32, "a double check"},
        {"7k/8/7N/8/8/8/8/K6R w - - 0 1", "h6g4", 5, "a rook check by discovery"},
        {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", "b1b8", -32, "a queen check Black cannot take"},
        {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", "b1h7", 5, "the king takes the queen"},
        {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", "b1c1", 5, "a quiet move keeps its key"},
    };
    CheckKeys(cases, static_cast<int>(std::size(cases)),
              [](TChessboard& p, TMove* moves, int count) { return ScoreAndSortWhiteMovesByThreat(p, moves, count); });
}

TEST(WhiteMoveOrder, BlackPromotionGain)
{
    const struct {
        const char* fen;
        int gain;
        const char* why;
    } cases[] = {
        {"7k/8/8/8/8/8/1p6/R6K b - - 0 1", 13, "b2xa1 takes the rook"},
        {"7k/8/8/8/8/8/1p6/7K b - - 0 1", 8, "the push"},
        {"7k/8/8/8/8/8/1p6/2K5 b - - 0 1", 0, "the king guards b1"},
        {"7k/8/8/8/8/8/Kp6/R1N5 b - - 0 1", 0, "the king and the rook guard every promotion square"},
        {"8/8/8/8/8/8/1pk4R/7K b - - 0 1", 0, "the pawn is pinned on its rank"},
        {"7k/8/8/8/8/8/1p6/7K w - - 0 1", 0, "White to move"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TRootPosition root(c.fen, std::string(c.fen).find(" w ") != std::string::npos ? 1 : 2);
        TChessboard& p = root.Board();
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return BestBlackPromotionGain(p); }), c.gain) << c.why;
    }
}

// The playable moves come first and are counted, the lists come back sorted
// and the record untouched, on the perft trees and random positions.
void CheckSorted(const TMove* moves, int n, int playable, const std::string& where)
{
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(i < playable, moves[i].m_nScore != MOVE_DROPPED) << where << " entry " << i;
        if (i > 0) {
            EXPECT_LE(moves[i - 1].m_nScore, moves[i].m_nScore) << where;
        }
    }
}

TEST(WhiteMoveOrder, CountsAndRecords)
{
    const TNodeVisitor visit = [](TChessboard& p, const std::string& where, int) {
        if (p.IsWhiteToMove()) {
            TMove moves[MAX_MOVES], copy[MAX_MOVES];
            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
            for (int i = 0; i < n; ++i)
                moves[i].m_nScore = 0;
            std::copy(moves, moves + n, copy);
            const int fine = predicate_guard::Guarded(p, where, [&] { return ScoreAndSortWhiteMoves(p, n, moves); });
            CheckSorted(moves, n, fine, where);
            const int coarse =
                predicate_guard::Guarded(p, where, [&] { return ScoreAndSortWhiteMovesByThreat(p, copy, n); });
            EXPECT_EQ(coarse, fine) << where;
            CheckSorted(copy, n, coarse, where);
        } else {
            predicate_guard::Guarded(p, where, [&] { return BestBlackPromotionGain(p); });
        }
    };
    VisitPerftLayersAndRandomPositions(2, 14200, 2000, visit);
}

}  // namespace
