// White moves for a quicker mate: the opposition probe never claims a mate
// the plain search does not find, the move collection keeps checks and mate
// threats, and captures of a square are appended once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "board/perft.h"
#include "engine/search/probe_services.h"
#include "engine/search/quicker_mate_moves.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TChessboard& AtPlies(TRootPosition& root, int plies)
{
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
    return p;
}

bool Lists(const TMove* moves, int n, const char* from, const char* to)
{
    return std::any_of(moves, moves + n, [&](const TMove& m) { return m.m_nFrom == Sq(from) && m.m_nTo == Sq(to); });
}

TEST(QuickerMateMoves, KingOppositionMatesAreRealMates)
{
    // King and rook against king, the kings close: whenever the probe
    // answers yes, the plain search finds the mate within the plies left.
    std::mt19937 random(1419);
    std::uniform_int_distribution<int> square(0, 63);
    int found = 0;
    for (int i = 0; i < 60; ++i) {
        const int bk = MakeSquare(square(random) % 8, 7), wk = square(random), wr = square(random);
        if (wk == bk || wr == bk || wr == wk || KingDistance(wk, bk) < 2 || KingDistance(wk, bk) > 3)
            continue;
        char board[64] = {};
        board[bk] = 'k';
        board[wk] = 'K';
        board[wr] = 'R';
        std::string fen = board_text::PlacementOfLetters(board);
        fen += " w - - 0 1";
        TRootPosition root(fen, 1);
        TChessboard& p = AtPlies(root, 5);
        if (p.m_nBlackKingChecker >= 0)
            continue;
        SCOPED_TRACE(fen);
        const bool mate = predicate_guard::Guarded(p, fen, [&] { return HasQuickMateByKingOpposition(p); });
        if (mate) {
            ++found;
            TRootPosition fresh(fen, 1);
            EXPECT_TRUE(brute::WhiteMatesWithin(fresh.Board(), 5));
        }
    }
    EXPECT_GT(found, 0);
}

TEST(QuickerMateMoves, KingsFourApartTryNothing)
{
    // Ke4-e6 would not be reachable anyway; the probe answers at once.
    TRootPosition root("4k3/R7/8/8/4K3/8/8/8 w - - 0 1", 1);
    TChessboard& p = AtPlies(root, 5);
    EXPECT_FALSE(HasQuickMateByKingOpposition(p));
}

TEST(QuickerMateMoves, CollectionKeepsChecksAndThreats)
{
    // Back-rank position: Rd8 and Qe8 mate, Qe6 threatens Qe8 mate.
    TRootPosition root("6k1/5ppp/8/8/8/8/K7/3RQ3 w - - 0 1", 1);
    TChessboard& p = AtPlies(root, 19);
    TMove moves[MAX_MOVES];
    const int n = predicate_guard::Guarded(p, "collect", [&] { return CollectQuickerMateWhiteMoves(p, moves); });
    EXPECT_TRUE(Lists(moves, n, "d1", "d8"));
    EXPECT_TRUE(Lists(moves, n, "e1", "e8"));
    EXPECT_TRUE(Lists(moves, n, "e1", "e6"));   // threatens Qxf7 and Qe8
    // A lone knight neither checks, threatens nor squeezes the king.
    TRootPosition bare("k7/8/8/8/8/8/8/K6N w - - 0 1", 1);
    TChessboard& b = AtPlies(bare, 19);
    EXPECT_EQ(CollectQuickerMateWhiteMoves(b, moves), 0);
}

TEST(QuickerMateMoves, QueenCaptureThatThreatensMateIsAppendedOnce)
{
    // Qxd5 wins the queen and threatens Qd8 mate on the back rank.
    TRootPosition root("7k/5ppp/8/3q4/8/8/8/3Q2K1 w - - 0 1", 1);
    TChessboard& p = AtPlies(root, 23);
    TMove moves[MAX_MOVES];
    const int n = predicate_guard::Guarded(p, "append", [&] { return AppendWhiteCapturesOfSquare(p, Sq("d5"), 0, moves); });
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(Lists(moves, n, "d1", "d5"));
    // Already held among the first entries: not added again.
    EXPECT_EQ(AppendWhiteCapturesOfSquare(p, Sq("d5"), 1, moves), 1);
    // A defended queen is not taken.
    TRootPosition guarded("7k/5ppp/4p3/3q4/8/8/8/3Q2K1 w - - 0 1", 1);
    TChessboard& g = AtPlies(guarded, 23);
    EXPECT_EQ(AppendWhiteCapturesOfSquare(g, Sq("d5"), 0, moves), 0);
}

}  // namespace

namespace {

TEST(QuickerMateMoves, MoveThatMatesOrStalematesAtOnce)
{
    // Rb1-a1 mates: no reply is played and the answer is yes. Kc6-c7
    // instead stalemates the cornered king: no.
    TRootPosition stale("k7/8/1QK5/8/8/8/8/8 w - - 0 1", 1);
    TChessboard& s = AtPlies(stale, 5);
    TRootPosition mate("k7/2K5/8/8/8/8/8/1R6 w - - 0 1", 1);
    TChessboard& m = AtPlies(mate, 5);
    EXPECT_TRUE(IsQuickMateAfterWhiteMove(m, MakeMove(Sq("b1"), Sq("a1"))));
    EXPECT_FALSE(IsQuickMateAfterWhiteMove(s, MakeMove(Sq("c6"), Sq("c7"))));
}

TEST(QuickerMateMoves, SquareBetweenKingsInOpposition)
{
    const struct {
        const char* m_Fen;
        const char* m_Between;   // nullptr: none
    } cases[] = {
        {"4k3/8/4K3/8/8/8/8/8 w - - 0 1", "e7"},
        {"8/8/8/8/k1K5/8/8/8 w - - 0 1", "b4"},
        {"8/8/8/2k5/8/4K3/8/8 w - - 0 1", nullptr},   // two apart on a diagonal
        {"4k3/8/8/4K3/8/8/8/8 w - - 0 1", nullptr},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.m_Fen, 1);
        EXPECT_EQ(SquareBetweenTwoApart(root.Board()), c.m_Between ? Sq(c.m_Between) : 0) << c.m_Fen;
    }
}

}  // namespace
