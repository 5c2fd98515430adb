// The list of blocked black figures kept by SH_DONTLETFIGUREUNBLOCK: the
// still-blocked counts below the root, the test that every listed figure
// still stands hemmed in, the attack and break-out tests, each judged by the
// legal moves of the positions two plies below crowded random roots.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "blocked_figure_judge.h"
#include "board/perft.h"
#include "board/square_moves.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/predicates/blocked_figure_counts.h"
#include "engine/predicates/blocked_figure_tests.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace blocked_judge;
using predicate_guard::Guarded;
using probe_test::PlayLegal;
using probe_test::PlayLegalText;
using test_position::Sq;

namespace {

// Lists the squares as the blocked figures of the root position.
void SetList(TChessboard& root, const std::vector<int>& squares)
{
    TSearchData& sd = *SearchDataOf(root);
    sd.m_nBlockedFigures = static_cast<uint8_t>(squares.size());
    for (int i = 0; i < 8; ++i) {
        const uint8_t s = i < static_cast<int>(squares.size()) ? static_cast<uint8_t>(squares[i]) : NoSquare;
        sd.m_BlockedFigureSquares[i] = sd.m_BlockedFigureSquares2[i] = root.m_BlockedSquares[i] = s;
    }
    root.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
}

TChessboard* After(TChessboard& p, const std::string& move) { return PlayLegalText(p, move); }

TEST(StillBlockedCounts, StoredAtTheRootAndFollowedBelowIt)
{
    // The queen on a8 is hemmed in by b8, a7 and b7; the knight on b6 can
    // take it.
    TRootPosition root("qn5k/pp6/1N6/8/8/8/8/K7 w - - 0 1", 4);
    TChessboard& p = root.Board();
    ASSERT_EQ(SearchDataOf(p)->m_pRootBoard, &p);
    SetList(p, {Sq("a8")});
    THeuristicBytesA& stored = SearchDataOf(p)->m_HeuristicBytesA;
    stored.m_nBlockedQueens = 3;   // at the root the stored count stands, whatever the board
    EXPECT_EQ(CountStillBlockedBlackQueens(p), 3);
    stored.m_nBlockedQueens = 1;
    EXPECT_EQ(CountStillBlockedBlackQueens(*After(p, "a1a2")), 1);
    EXPECT_EQ(CountStillBlockedBlackQueens(*After(p, "b6a8")), 0) << "a queen taken on the way is not counted";
    // Nothing of another kind stood on the listed square at the root.
    stored.m_nBlockedRooks = 1;
    EXPECT_EQ(CountStillBlockedBlackRooks(*After(p, "a1a2")), 0);
    stored.m_nBlockedRooks = 0;
    EXPECT_EQ(CountStillBlockedBlackRooks(*After(p, "a1a2")), 0) << "a stored 0 is returned as it stands";
}

TEST(StillBlockedCounts, HeavyPiecesOnTheListedSquares)
{
    TRootPosition root("qn5k/pr6/8/8/8/8/8/K7 b - - 0 1", 2);
    TChessboard& p = root.Board();
    SetList(p, {Sq("a8"), Sq("b8"), Sq("b7")});
    EXPECT_EQ(CountBlockedBlackHeavyPieces(p), 2) << "the queen and the rook, not the knight";
    p.m_BlockedSquares[0] = NoSquare;
    EXPECT_EQ(CountBlockedBlackHeavyPieces(p), 1) << "an entry 255 is never counted";
    SearchDataOf(p)->m_nBlockedFiguresAux = 2;
    EXPECT_EQ(CountBlockedBlackHeavyPieces(p), 3) << "pieces set aside while the list is cut count too";
    SearchDataOf(p)->m_nBlockedFiguresAux = 0;
}

TEST(BlockedFigureList, StillBlockedNeedsAMoveNextToAFigureOnItsLine)
{
    const struct {
        const char* m_Fen;
        const char* m_Listed;
        const char* m_Move;
        bool m_bStillBlocked;
        const char* m_Note;
    } rows[] = {
        {"r1k5/p7/8/8/8/8/8/K7 b - - 0 1", "a8", "c8b8", true, "the king's step closes b8"},
        {"r2k4/p7/8/8/8/8/8/K7 b - - 0 1", "a8", "d8c8", false, "c8 is not next to the rook"},
        {"r1k5/8/8/8/8/8/8/K7 b - - 0 1", "a8", "c8b8", false, "a7 is still open"},
        {"n1k5/2p5/1p6/8/8/8/8/K7 b - - 0 1", "a8", "c8b8", false, "knights never qualify"},
        {"b1k5/1p6/8/8/8/8/8/K7 b - - 0 1", "a8", "c8b8", false, "b8 is off the bishop's lines"},
        {"b7/2k5/8/8/8/8/8/K7 b - - 0 1", "a8", "c7b7", true, "the king's step closes the bishop's only diagonal"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 4);
        TChessboard& p = root.Board();
        SetList(p, {Sq(row.m_Listed)});
        TChessboard* c = After(p, row.m_Move);
        EXPECT_EQ(AreBlockedFiguresStillBlocked(*c), row.m_bStillBlocked);
    }
    // A listed rook taken: not still blocked.
    TRootPosition taken("r1k5/p7/8/8/8/8/6B1/7K b - - 0 1", 4);
    SetList(taken.Board(), {Sq("a8")});
    TChessboard* d = After(*After(taken.Board(), "c8b8"), "g2a8");
    EXPECT_FALSE(AreBlockedFiguresStillBlocked(*d));
}

TEST(BlockedFigureList, LastMoveOntoAListedSquareAndAPinnedWhiteFigure)
{
    TRootPosition root("r1k5/p7/8/8/8/8/6B1/7K w - - 0 1", 4);
    TChessboard& p = root.Board();
    SetList(p, {Sq("a8")});
    TChessboard* c = After(p, "g2a8");
    EXPECT_TRUE(IsLastMoveOntoBlockedFigureSquare(*c));
    c->m_nHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    EXPECT_FALSE(IsLastMoveOntoBlockedFigureSquare(*c)) << "the rule off: never";
    // A white rook pinned on the e-file attacks e5 along the pin line, but
    // not b2 off it.
    TRootPosition pinned("4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", 2);
    TChessboard& w = pinned.Board();
    SetList(w, {Sq("e2")});
    EXPECT_TRUE(DoesBlockedFigureAttackSquare(w, Sq("e5")));
    EXPECT_FALSE(DoesBlockedFigureAttackSquare(w, Sq("b2")));
}

// A list entry of 255 or more (the list can come from the heuristics
// dialog) stands for no figure in every test of the list.
TEST(BlockedFigureList, AnEntryOutsideTheBoardIsNoFigure)
{
    TRootPosition root("r1k5/p7/8/8/8/8/8/K7 b - - 0 1", 4);
    TChessboard& p = root.Board();
    SetList(p, {Sq("a8"), 200});
    TSearchData& sd = *SearchDataOf(p);
    sd.m_BlockedFigureSquares2[1] = 255;
    sd.m_HeuristicBytesA = THeuristicBytesA{};
    sd.m_HeuristicBytesA.m_nBlockedRooks = 1;
    TChessboard* c = After(p, "c8b8");
    EXPECT_FALSE(AreBlockedFiguresStillBlocked(*c));
    EXPECT_EQ(CountStillBlockedBlackRooks(*After(*c, "a1a2")), 1);
    EXPECT_EQ(CountBlockedBlackHeavyPieces(*c), 1);
    EXPECT_FALSE(CanBlockedFigureBreakOut(*c, 1, 0));
    EXPECT_FALSE(CanBlockedFigureBreakOut(*c, 0, 1));
    EXPECT_TRUE(DoesBlockedFigureAttackSquare(*c, Sq("b8")));
    EXPECT_FALSE(DoesBlockedFigureAttackSquare(*c, Sq("e4")));
    sd.m_HeuristicBytesA = THeuristicBytesA{};
}

// A listed knight breaks out towards the square White's last move left when
// it can jump there; pinned along its king's rank it cannot. The first
// knight stands on no line of its king, where the pin lookup is not asked.
TEST(BlockedFigureList, KnightBreaksOutUnlessPinned)
{
    const struct {
        const char* m_Fen;
        const char* m_Knight;
        const char* m_Move;
        bool m_bBreaksOut;
    } rows[] = {
        {"1n6/7k/2N5/8/8/8/8/K7 w - - 0 1", "b8", "c6e5", true},
        {"R5nk/8/5N2/8/8/8/8/K7 w - - 0 1", "g8", "f6e4", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Fen);
        TRootPosition root(row.m_Fen, 4);
        SetList(root.Board(), {Sq(row.m_Knight)});
        TChessboard* c = After(root.Board(), row.m_Move);
        EXPECT_EQ(CanBlockedFigureBreakOut(*c, 0, 0), row.m_bBreaksOut);
    }
}

// Two plies below crowded roots, Black to move: the counts, each figure
// listed alone, against the judge; the still-blocked test against the legal
// moves; the attack test against the legal moves of the listed figures; a
// break-out against a legal move in that direction.
TEST(BlockedFigureList, AgreeWithTheLegalMovesTwoPliesBelowCrowdedRoots)
{
    std::mt19937 random(9103);
    int stillBlocked = 0, counted = 0;
    for (int i = 0; i < 400 && !HasFatalFailure(); ++i) {
        const std::string fen = RandomCrowdedFen(random);
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        std::vector<int> figures;
        for (int s = 0; s < 64; ++s)
            if (IsFigure(p.m_Squares[s]) && figures.size() < 8)
                figures.push_back(s);
        if (figures.empty())
            continue;
        // 2. A line figure with one open first step, listed alone, after
        // each Black move: still blocked means it has no move, even after a
        // White pass.
        TMove first[MAX_MOVES];
        const int n = GenerateLegalMoves(p, first, MAX_MOVES);
        for (int w : figures) {
            const uint8_t code = p.m_Squares[w];
            if (code == BN)
                continue;
            int open = 0;
            for (int t : Slides(p.m_Squares, w, code))
                open += KingDistance(t, w) == 1;
            if (open > 1)
                continue;
            SetList(p, {w});
            for (int a = 0; a < n && !HasFatalFailure(); ++a) {
                TChessboard* b = PlayLegal(p, first[a]);
                if (!AreBlockedFiguresStillBlocked(*b))
                    continue;
                ++stillBlocked;
                ASSERT_EQ(b->m_BlockedSquares[0], w) << fen;
                ASSERT_TRUE(Slides(b->m_Squares, w, code).empty())
                    << fen << " " << probe_test::DescribeLine(*b) << " still blocked, yet free";
            }
        }
        for (int a = 0; a < n && !HasFatalFailure(); a += 3) {
            TChessboard* b = PlayLegal(p, first[a]);
            TMove second[MAX_MOVES];
            const int m = GenerateLegalMoves(*b, second, MAX_MOVES);
            for (int k = 0; k < m && !HasFatalFailure(); k += 2) {
                TChessboard* c = PlayLegal(*b, second[k]);
                const std::string where = fen + " " + probe_test::DescribeLine(*c);
                TMove moves[MAX_MOVES];
                const int legal = GenerateLegalMoves(*c, moves, MAX_MOVES);
                // 1. Each figure alone: counted means blocked.
                for (int w : figures) {
                    SetList(p, {w});
                    THeuristicBytesA& stored = SearchDataOf(p)->m_HeuristicBytesA;
                    stored = THeuristicBytesA{};
                    const uint8_t code = p.m_Squares[w];
                    stored.m_nBlockedQueens = code == BQ;
                    stored.m_nBlockedRooks = code == BR;
                    stored.m_nBlockedBishops = code == BB;
                    stored.m_nBlockedKnights = code == BN;
                    const int count = Guarded(*c, where, [&] {
                        return CountStillBlockedBlackQueens(*c) + CountStillBlockedBlackRooks(*c) +
                               CountStillBlockedBlackBishops(*c) + CountStillBlockedBlackKnights(*c);
                    });
                    if (count == 0)
                        continue;
                    ++counted;
                    const uint8_t now = TraceSquareFromRoot(*c, w);
                    ASSERT_LT(now, 64) << where;
                    JudgeBlockedClaim(*c, now, where + " counted as still blocked");
                }
                SetList(p, figures);
                // 3. Attacks of the listed figures that stand where they stood.
                if (c->m_nBlackKingChecker >= 0)
                    continue;
                for (size_t j = 0; j < figures.size(); ++j)
                    c->m_BlockedSquares[j] = c->m_Squares[figures[j]] == p.m_Squares[figures[j]] ? figures[j] : NoSquare;
                for (int t = 0; t < 64; ++t) {
                    if (IsBlackPiece(c->m_Squares[t]) || c->m_Squares[t] == WK)
                        continue;
                    bool reaches = false;
                    for (int x = 0; x < legal && !reaches; ++x)
                        for (size_t j = 0; j < figures.size(); ++j)
                            reaches |= moves[x].m_nTo == t && moves[x].m_nFrom == c->m_BlockedSquares[j];
                    ASSERT_EQ(DoesBlockedFigureAttackSquare(*c, t), reaches) << where << " square " << t;
                }
                // 4. A line figure that breaks out has a legal move.
                for (size_t j = 0; j < figures.size(); ++j) {
                    const int s = c->m_BlockedSquares[j];
                    if (s >= 64 || c->m_Squares[s] == BN)
                        continue;
                    for (size_t other = 0; other < figures.size(); ++other) {
                        if (!CanBlockedFigureBreakOut(*c, static_cast<int>(j), static_cast<int>(other)))
                            continue;
                        bool hasMove = false;
                        for (int x = 0; x < legal; ++x)
                            hasMove |= moves[x].m_nFrom == s;
                        ASSERT_TRUE(hasMove) << where << " breaks out without a move from " << s;
                    }
                }
            }
        }
    }
    EXPECT_GT(counted, 50);
    EXPECT_GT(stillBlocked, 0);
}

}  // namespace
