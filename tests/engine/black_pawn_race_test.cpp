// Black pawn tests and the kings' race to the pawns: the move tests against
// the move generator on random pawn endings, the distance rules on built
// positions.
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/validation.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/pending_services.h"
#include "predicate_guard.h"
#include "tests/support/random_endings.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

TSmallByteSet ListOf(std::initializer_list<const char*> squares)
{
    TSmallByteSet set;
    set.Clear();
    for (const char* s : squares)
        set.Add(static_cast<uint8_t>(Sq(s)));
    return set;
}

// Random pawn endings with Black to move, not in check.
template <class F>
void ForRandomBlackToMove(int trials, F&& visit)
{
    std::mt19937 random(2024);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2);
    TChessboard& p = root.Board();
    for (int i = 0; i < trials; ++i) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        p.m_nMoves = p.m_nRootMoves = 4;
        if (!ValidatePositionQuiet(p, false) || p.m_nWhiteKingChecker >= 0 || p.m_nBlackKingChecker >= 0)
            continue;
        visit(p);
    }
}

}  // namespace

TEST(BlackPawnRace, ConeBelowPawn)
{
    // A white pawn diagonally below the black pawn guards it for good.
    TRootPosition guarded("7k/8/8/3p4/2P5/8/8/K7 w - - 0 1", 1);
    EXPECT_FALSE(IsBlackPawnConeFreeOfWhiteGuards(guarded.Board(), 3, 4));
    // A white rook on the pawn's file that can move away is no guard.
    TRootPosition rook("7k/8/8/3p4/8/8/3R4/K7 w - - 0 1", 1);
    TChessboard& p = rook.Board();
    EXPECT_TRUE(Guarded(p, "cone", [&] { return IsBlackPawnConeFreeOfWhiteGuards(p, 3, 4); }));
    // On the first rank only the white king's reach counts.
    TRootPosition first("7k/8/8/8/8/8/8/K7 w - - 0 1", 1);
    EXPECT_FALSE(IsBlackPawnConeFreeOfWhiteGuards(first.Board(), 1, 0));
    EXPECT_TRUE(IsBlackPawnConeFreeOfWhiteGuards(first.Board(), 3, 0));
}

TEST(BlackPawnRace, SecondRankPawnsAgainstGenerator)
{
    // A pawn blocked from the front that takes a white piece counts.
    TRootPosition blocked("7k/8/8/8/8/8/3p4/2RN2K1 b - - 0 1", 1);
    EXPECT_EQ(CountMobileBlackPawnsOnSecondRank(blocked.Board()), 1);
    // The count equals the pawns of the second rank with a move of their
    // own kind (no pin test, as the count makes none).
    int seen = 0;
    ForRandomBlackToMove(3000, [&](TChessboard& p) {
        int expected = 0;
        for (int f = 0; f < 8; ++f) {
            const int s = MakeSquare(f, 1);
            TMove moves[MAX_MOVES];
            if (p.m_Squares[s] == BP && GetBlackPieceMoves(p, s, moves, MAX_MOVES) > 0)
                ++expected;
        }
        seen += expected;
        EXPECT_EQ(CountMobileBlackPawnsOnSecondRank(p), expected);
    });
    EXPECT_GT(seen, 20);
}

TEST(BlackPawnRace, SomePawnMovesAgainstGenerator)
{
    // A pawn whose step lands where White takes and Black does not cover
    // has no move that counts.
    TRootPosition taken("7k/8/8/8/3p4/8/2P5/K7 b - - 0 1", 1);
    EXPECT_FALSE(CanSomeBlackPawnMove(taken.Board()));
    // Against the legal moves: a single step onto a square White does not
    // attack, or Black covers, after the move; or a capture of a white man.
    int yes = 0, no = 0;
    ForRandomBlackToMove(3000, [&](TChessboard& p) {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        bool expected = false;
        for (int i = 0; i < n && !expected; ++i) {
            const TMove m = moves[i];
            if (p.m_Squares[m.m_nFrom] != BP)
                continue;
            if (m.m_nFrom - m.m_nTo == 16)
                continue;   // the double step is not counted
            if (SquareFile(m.m_nFrom) != SquareFile(m.m_nTo)) {
                expected = IsWhitePiece(p.m_Squares[m.m_nTo]);
                continue;
            }
            TChessboard* after = CopyToNextPly(p);
            TMove move = m;
            MakeBlackMoveForAnalysis(*after, &move, 0);
            const int f = SquareFile(m.m_nTo), r = SquareRank(m.m_nTo);
            // The pawn itself never covers its own square.
            after->m_Squares[m.m_nTo] = 0;
            expected = !IsSquareAttackedByWhite(*after, f, r) || IsSquareAttackedByBlack(*after, f, r);
        }
        (expected ? yes : no) += 1;
        EXPECT_EQ(Guarded(p, "pawn move", [&] { return CanSomeBlackPawnMove(p); }), expected);
    });
    EXPECT_GT(yes, 20);
    EXPECT_GT(no, 20);
}

TEST(BlackPawnRace, NearestUnprotectedPawn)
{
    // The pawn on b7 touches the king; the pawn on e5 is protected by d6;
    // d6 itself is free and counts.
    TRootPosition root("8/kp6/3p4/4p3/8/8/8/7K w - - 0 1", 1);
    TChessboard& p = root.Board();
    TSquareSet set;
    set.Clear();
    uint8_t key = 0;
    const int best = Guarded(p, "nearest", [&] { return FindNearestUnprotectedBlackPawn(p, set, &key); });
    ASSERT_EQ(set.m_nCount, 1);
    EXPECT_EQ(set.m_Members[0], Sq("d6"));
    EXPECT_EQ(best, 16 * 5 + 5 + 4);   // d6 to h1: king distance 5, ranks 5, files 4
    EXPECT_EQ(key, 16 * 3 + 1 + 3);     // d6 to a7
    // Every pawn protected or next to the king: 127.
    TRootPosition none("8/kp6/8/8/8/8/8/7K w - - 0 1", 1);
    set.Clear();
    EXPECT_EQ(FindNearestUnprotectedBlackPawn(none.Board(), set, nullptr), 127);
}

TEST(BlackPawnRace, BlackKingFarFromPawns)
{
    // A black knight: not applicable.
    TRootPosition knight("k7/8/8/8/8/8/6pn/K7 w - - 0 1", 1);
    EXPECT_EQ(IsBlackKingFarFromListedPawns(knight.Board(), ListOf({"g2"})), 0);
    // No black pawn listed: undecided.
    TRootPosition none("k7/8/8/8/8/8/6p1/K7 w - - 0 1", 1);
    EXPECT_EQ(IsBlackKingFarFromListedPawns(none.Board(), ListOf({"c3"})), 1);
    // Ways of 3 and 7 steps: mean 5, longest 7: not far.
    TRootPosition near("k7/8/8/3p4/8/8/7p/6K1 w - - 0 1", 1);
    TChessboard& p = near.Board();
    EXPECT_EQ(RunBoardScan(p, Sq("a8"), Sq("d5"), nullptr), 3);
    EXPECT_EQ(RunBoardScan(p, Sq("a8"), Sq("h2"), nullptr), 7);
    EXPECT_EQ(Guarded(p, "far", [&] { return IsBlackKingFarFromListedPawns(p, ListOf({"d5", "h2"})); }), 0);
    // Ways of 2 and 8 (white pawns on a6 and c7 bar b7 and b8): mean 5,
    // longest 8: far.
    TRootPosition far("k7/2P5/P7/8/8/8/7p/7K w - - 0 1", 1);
    TChessboard& q = far.Board();
    EXPECT_EQ(RunBoardScan(q, Sq("a8"), Sq("h2"), nullptr), 8);
    uint8_t way[64];
    EXPECT_EQ(MeasureBlackKingDistanceToListedPawns(q, ListOf({"h2"}), way), 255);
    EXPECT_EQ(way[0], Sq("a8"));
    EXPECT_EQ(way[8], Sq("h2"));
    // A lone white figure is taken off for the count and put back.
    TRootPosition figure("k7/8/8/3p4/8/8/7p/1B4K1 w - - 0 1", 1);
    TChessboard& r = figure.Board();
    EXPECT_EQ(Guarded(r, "figure", [&] { return IsBlackKingFarFromListedPawns(r, ListOf({"d5", "h2"})); }), 0);
}

TEST(BlackPawnRace, KingStepInRace)
{
    // A square holding a white man other than the king, not named by the
    // reference record, is closed; so is a square Black attacks.
    TRootPosition root("8/8/8/8/3k4/8/1p6/K3N3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    uint8_t reference[8] = {}, work[64] = {};
    EXPECT_FALSE(Guarded(p, "occupied", [&] { return CanWhiteKingStepInPawnRace(p, 4, 0, reference, work); }));
    EXPECT_FALSE(CanWhiteKingStepInPawnRace(p, 0, 0, reference, work)) << "the pawn on b2 covers a1";
    // The square of the piece the reference names is open; the race then
    // decides: here the queen leaves the black king no move, and the pawn's
    // moves take nothing, so no reply counts and White wins the race.
    reference[1] = static_cast<uint8_t>(Sq("e1"));
    reference[4] = WN;
    TRootPosition boxed("7k/5Q2/8/8/8/8/1p6/K3N3 w - - 0 1", 3);
    TChessboard& q = boxed.Board();
    EXPECT_TRUE(Guarded(q, "named", [&] { return CanWhiteKingStepInPawnRace(q, 4, 0, reference, work); }))
        << "the named piece's square";
    // With the black king free the race is lost: its steps are not answered.
    EXPECT_FALSE(CanWhiteKingStepInPawnRace(p, 4, 0, reference, work));
}
