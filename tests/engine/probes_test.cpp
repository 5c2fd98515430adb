// The mobility, king-zone, square and pattern probes against brute force
// from the legal move list and against worked positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include "engine/predicates/black_mobility.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/predicates/pattern_probes.h"
#include "board/perft.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/safe_checks.h"
#include "board/small_sets.h"
#include "board/square_moves.h"
#include "probe_test_support.h"

using namespace probe_test;

namespace {

// A legal step of the black king exists (Black to move, or after a pass).
bool BruteForceFlight(TChessboard& p)
{
    TChessboard* pass = &p;
    if (p.IsWhiteToMove()) {
        pass = CopyToNextPly(p);
        pass->m_LastMove = MakeMove(p.WhiteKingSquare(), p.WhiteKingSquare());
        --pass->m_nMoves;
        pass->m_nBlackKingChecker = -1;
    }
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(*pass, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == pass->BlackKingSquare() && KingDistance(moves[i].m_nFrom, moves[i].m_nTo) == 1)
            return true;
    return false;
}

std::set<std::string> MoveSet(const TMove* moves, int n)
{
    std::set<std::string> set;
    for (int i = 0; i < n; ++i)
        set.insert(MoveText(moves[i]));
    return set;
}

// The White captures of the black piece on the square (en passant: of the
// pawn on it), king captures and pinned pieces included.
std::set<std::string> CapturesOf(TChessboard& p, int s)
{
    TMove moves[MAX_MOVES];
    int n = 0;
    for (int q = 0; q < 64; ++q)
        if (IsWhitePiece(p.m_Squares[q]) && p.m_Squares[q] != WK)
            n += GetWhitePieceMoves(p, q, moves + n, MAX_MOVES - n);
    std::set<std::string> set;
    for (int i = 0; i < n; ++i) {
        const bool ep = p.m_Squares[moves[i].m_nFrom] == WP && moves[i].m_nTo == s + 8 && p.m_Squares[s + 8] == 0 &&
                        SquareFile(moves[i].m_nFrom) != SquareFile(s + 8);
        if (moves[i].m_nTo == s || ep)
            set.insert(MoveText(moves[i]));
    }
    if (KingDistance(p.WhiteKingSquare(), s) == 1)
        set.insert(MoveText(MakeMove(p.WhiteKingSquare(), s)));
    return set;
}

void CheckProbes(TChessboard& p, const std::string& where)
{
    EXPECT_EQ(HasBlackKingFlightSquare(p), BruteForceFlight(p)) << where;
    if (!p.IsWhiteToMove() || p.m_nWhiteKingChecker >= 0)
        return;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]) || p.m_Squares[s] == BK)
            continue;
        TMove moves[64];
        const auto expected = CapturesOf(p, s);
        EXPECT_EQ(MoveSet(moves, GenerateWhiteMovesOntoSquare(p, moves, std::size(moves), s)), expected) << where << " square " << s;
        if (p.m_bTrackWhitePieces) {
            EXPECT_EQ(MoveSet(moves, GenerateWhiteMovesOntoSquareTracked(p, moves, std::size(moves), s)), expected)
                << where << " tracked, square " << s;
        }
    }
}

TEST(Probes, AgreeWithBruteForceOnPerftTrees)
{
    for (const std::string& fen : PerftFens()) {
        TRootPosition root(fen, 2);
        WalkLegalTree(root.Board(), 2, [&](TChessboard& p) {
            if (!::testing::Test::HasFailure())
                CheckProbes(p, fen + " after " + DescribeLine(p));
        });
    }
}

TEST(Probes, AgreeWithBruteForceOnSmallPositions)
{
    std::mt19937 random(99);
    for (int i = 0; i < 4000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, i % 2 == 0);
        TRootPosition root(fen, 1);
        CheckProbes(root.Board(), fen);
    }
}

TEST(Probes, FlightSquareWorkedExamples)
{
    TRootPosition alone("7k/8/8/8/8/8/8/K5R1 b - - 0 1", 1);
    EXPECT_TRUE(HasBlackKingFlightSquare(alone.Board()));
    TRootPosition twoRooks("7k/R7/8/8/8/8/8/K5R1 b - - 0 1", 1);
    EXPECT_FALSE(HasBlackKingFlightSquare(twoRooks.Board()));
}

TEST(Probes, CountsAndImmobility)
{
    TRootPosition corner("kn6/pp6/8/8/8/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(CountBlackPiecesNextToBlackKing(corner.Board()), 3);
    TRootPosition rook("rn6/p7/8/8/8/8/8/K5k1 w - - 0 1", 1);
    EXPECT_TRUE(IsBlackPieceImmobile(rook.Board(), 0, 7));
    TRootPosition rooks("rr6/p7/8/8/8/8/8/K5k1 w - - 0 1", 1);
    EXPECT_FALSE(IsBlackPieceImmobile(rooks.Board(), 0, 7));
}

TEST(Probes, KingZone)
{
    // A white king on g1 in check from a1: h1 counts, the king shading it.
    TRootPosition safe("7k/8/8/8/8/8/5PPP/r5K1 w - - 0 1", 1);
    EXPECT_TRUE(HasWhiteKingSafeSquare(safe.Board()));
    TRootPosition far("8/8/8/3k4/8/8/8/7K w - - 0 1", 1);
    TSmallByteSet set;
    EXPECT_EQ(CollectWhiteGuardsOfBlackKingZone(far.Board(), &set), 0);
    TRootPosition near("8/8/8/3k4/8/5K2/8/8 w - - 0 1", 1);
    EXPECT_EQ(CollectWhiteGuardsOfBlackKingZone(near.Board(), &set), 1);
    EXPECT_EQ(set.m_Members[0], MakeSquare(5, 2));
}

TEST(Probes, ThreatenedPieces)
{
    TRootPosition knight("k7/8/8/8/3Q4/1n6/8/3R3K w - - 0 1", 1);
    EXPECT_EQ(FindThreatenedWhitePiece(knight.Board()), MakeSquare(3, 3));
    TRootPosition queens("k7/8/8/3q4/3Q4/8/7K/3R4 w - - 0 1", 1);
    EXPECT_EQ(FindThreatenedWhitePiece(queens.Board()), NoSquare);
    TRootPosition none("7k/8/8/8/8/8/P7/7K w - - 0 1", 1);
    EXPECT_EQ(FindThreatenedWhitePiece(none.Board()), NoSquare);
}

TEST(Probes, PromotionRaceAndWinningAPiece)
{
    TRootPosition pawn("8/1P6/8/8/8/8/8/K6k w - - 0 1", 1);
    EXPECT_TRUE(CanWhiteForcePromotion(pawn.Board()));
    TRootPosition knight("8/8/8/8/8/8/1n6/K6k w - - 0 1", 1);
    EXPECT_TRUE(CanWhiteWinPieceOn(knight.Board(), 1, 1));
    TRootPosition rook("7k/8/8/8/2p5/3r4/8/K4B2 w - - 0 1", 1);
    EXPECT_FALSE(CanWhiteWinPieceOn(rook.Board(), 3, 2));
}

TEST(Probes, KingWalk)
{
    TRootPosition root("7k/8/8/8/8/8/8/K7 w - - 0 1", 4);
    uint8_t mask[64];
    std::fill(mask, mask + 64, 1);
    uint8_t path[64];
    EXPECT_EQ(FindKingWalk(root.Board(), 0, 0, 0, 0, mask, path, 0, nullptr, NoSquare), 1);
    EXPECT_EQ(FindKingWalk(root.Board(), 0, 0, 2, 2, mask, path, 0, nullptr, NoSquare), 3);
    EXPECT_EQ(path[1], MakeSquare(1, 1));
    EXPECT_EQ(path[2], MakeSquare(2, 2));
}

TEST(Probes, SafeChecksOfOnePiece)
{
    TRootPosition free("8/4k3/8/8/3N4/8/8/K7 w - - 0 1", 1);
    EXPECT_TRUE(HasWhitePieceCheckingMove(free.Board(), MakeSquare(3, 3)));
    EXPECT_TRUE(HasSafeWhitePieceMove(free.Board(), MakeSquare(3, 3)));
    TRootPosition guarded("1n6/4k3/4p3/8/3N4/8/8/K7 w - - 0 1", 1);
    EXPECT_FALSE(HasSafeWhitePieceMove(guarded.Board(), MakeSquare(3, 3)));
    EXPECT_EQ(CountSafeWhitePieceMoves(guarded.Board(), MakeSquare(0, 7)), 0);
}

TEST(Probes, Patterns)
{
    TRootPosition single("8/8/8/8/p7/8/P7/K6k w - - 0 1", 1);
    EXPECT_FALSE(HasBlackPawnPairNearRookPawn(single.Board(), MakeSquare(0, 1)));
    TRootPosition inCheck("8/8/8/8/8/8/8/K2Q3k b - - 0 1", 1);
    EXPECT_FALSE(TryEnableSingleQueenMate(inCheck.Board()));
    TRootPosition interior("7k/8/8/8/4B3/8/8/K7 w - - 0 1", 1);
    EXPECT_FALSE(IsWhiteBishopTrapped(interior.Board(), MakeSquare(4, 3)));
    EXPECT_FALSE(IsRepeatedWhiteSetup(interior.Board(), 8));
}

}  // namespace
