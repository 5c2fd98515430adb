// Blocked black figures (square by square and by pawn chains), the blocked
// structure apart from the white queen, and White's pinning moves with the
// stalemate guard that tries them.
#include <gtest/gtest.h>

#include "board/escapes.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_patterns.h"
#include "engine/predicates/pinning_moves.h"
#include "engine/search/probe_services.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;

namespace {

TEST(FigureBlocking, Table)
{
    struct TRow {
        const char* m_Fen;
        bool m_bPlain;
        bool m_bChains;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", true, true, "no black figures"},
        {"k7/8/8/8/8/8/5p1p/K4Nbr w - - 0 1", true, false,
         "rook in the corner walled by bishop and pawn; the pawns' files run open below the white knight"},
        {"8/8/8/8/8/8/5p1k/K4Bbr w - - 0 1", false, false, "the black king next to the rook does not wall it"},
        {"k7/8/8/4p3/4R3/8/8/4K3 w - - 0 1", true, true, "a white rook ahead; the white king closes the file"},
        {"k7/8/8/4p3/4R3/8/8/K7 w - - 0 1", true, false, "a white rook ahead and the file open below it"},
        {"k7/8/8/4p3/3NK3/8/8/8 w - - 0 1", false, false, "a knight to take diagonally ahead"},
        {"k7/8/8/8/8/8/4p3/K7 w - - 0 1", false, false, "an empty square ahead"},
        {"8/8/8/8/4p3/4k3/8/K7 w - - 0 1", false, false, "the black king ahead"},
        {"k7/8/1ppp4/1pqp4/1ppp4/8/8/K7 w - - 0 1", false, false, "a queen walled in, its pawns free to move"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return AreBlackFiguresBlocked(p); }), row.m_bPlain)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return AreBlackFiguresBlockedByPawnChains(p); }), row.m_bChains)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(FigureBlocking, PawnChains)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Pawn;
        bool m_bBlocked;
    };
    const TRow rows[] = {
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", "e1", false},            // the first rank
        {"k7/8/8/4p3/3NK3/8/8/8 w - - 0 1", "e5", false},       // the knight's file runs open
        {"k7/8/8/4p3/3NK3/8/3p4/3B4 w - - 0 1", "e5", true},    // a black pawn closes it
        {"k7/8/8/4p3/3BK3/8/8/8 w - - 0 1", "e5", false},
        {"7k/8/8/4p3/4Q3/8/4n3/K7 w - - 0 1", "e5", true},      // a black figure below the queen
        {"k7/8/8/4p3/8/8/8/K3N3 w - - 0 1", "e5", false},       // a white man does not close a file
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        const int s = test_position::Sq(row.m_Pawn);
        EXPECT_EQ(IsPawnChainBlocked(root.Board(), SquareFile(s), SquareRank(s)), row.m_bBlocked) << row.m_Fen;
    }
}

// A blocked figure has no move at all: every pseudo-legal Black move is a
// king move.
TEST(FigureBlocking, BlockedFiguresHaveNoMoves)
{
    int blocked = 0;
    probe_test::VisitRandomSmallPositions(41301, 6000, [&](TChessboard& p, const std::string& fen, int) {
        if (p.IsWhiteToMove() || p.BlackPieceCount() + p.m_nBlackPawns == 0)
            return;
        if (!AreBlackFiguresBlocked(p))
            return;
        ++blocked;
        TMove moves[MAX_MOVES];
        const int n = GenerateBlackMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(p.m_Squares[moves[i].m_nFrom], BK) << fen << ": " << probe_test::MoveText(moves[i]);
    });
    EXPECT_GT(blocked, 10);
}

TEST(FigureBlocking, BlockedApartFromWhiteQueen)
{
    struct TRow {
        const char* m_Fen;
        int m_nDepth;   // the root's depth: 2 * depth + 3 plies left
        bool m_bPlain;
        bool m_bChains;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"rb5k/p1p5/P1Pp4/3Pp3/4K3/8/8/6Q1 w - - 0 1", 3, true, false,
         "rook and bishop walled in, the white king under a protected pawn; the a-pawn's file runs open"},
        {"rb5k/p1p5/P1Pp4/3Pp3/4K3/8/8/5QQ1 w - - 0 1", 3, false, false, "two white queens"},
        {"rb5k/p1p5/P1Pp4/3Pp3/4K3/8/8/6Q1 w - - 0 1", 2, false, false, "fewer than 8 plies"},
        {"rb5k/p1p5/P1Pp4/3Pp3/8/4K3/8/6Q1 w - - 0 1", 3, false, false, "the white king is free"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, row.m_nDepth);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsBlockedPositionApartFromWhiteQueen(p, 0); }), row.m_bPlain)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsBlockedPositionApartFromWhiteQueen(p, 1); }), row.m_bChains)
            << row.m_Fen << ": " << row.m_Note;
    }
}

// The black man on `man` is pinned: between its king and a white line
// piece of the right kind, with nothing else between.
bool IsPinned(const TChessboard& p, int man)
{
    const int k = p.BlackKingSquare();
    const int df = SquareFile(man) - SquareFile(k), dr = SquareRank(man) - SquareRank(k);
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    bool passed = false;
    for (int f = SquareFile(k) + sf, r = SquareRank(k) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (s == man) {
            passed = true;
            continue;
        }
        const uint8_t code = p.m_Squares[s];
        if (!code)
            continue;
        return passed && (sf && sr ? IsWhiteBishopOrQueen(code) : IsWhiteRookOrQueen(code));
    }
    return false;
}

// Every pinning move that is legal pins the man; on random positions.
TEST(PinningMoves, EveryLegalMovePins)
{
    int pins = 0;
    probe_test::VisitRandomSmallPositions(41302, 6000, [&](TChessboard& p, const std::string& fen, int) {
        if (!p.IsWhiteToMove())
            return;
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(p.m_Squares[s]) || p.m_Squares[s] == BK)
                continue;
            TMove moves[MAX_MOVES];
            const int n = Guarded(p, fen, [&] {
                return GenerateWhiteMovesPinningPiece(p, moves, MAX_MOVES, SquareFile(s), SquareRank(s));
            });
            for (int i = 0; i < n; ++i) {
                TMove legal;
                if (!FindLegalMove(p, moves[i], &legal))
                    continue;
                TChessboard* after = probe_test::PlayLegal(p, legal);
                ++pins;
                ASSERT_TRUE(IsPinned(*after, s)) << fen << ": " << probe_test::MoveText(moves[i]);
            }
        }
    });
    EXPECT_GT(pins, 50);
}

TEST(PinningMoves, Table)
{
    // The knight on a7: the rook pins it from a1 only; the bishop's man
    // stands on a diagonal.
    TRootPosition root("k7/n1K5/8/8/8/8/8/7R w - - 0 1", 3);
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMovesPinningPiece(root.Board(), moves, MAX_MOVES, 0, 6);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(MoveToCoordinateText(moves[0]), "h1a1");
    // With a man between king and piece nothing pins.
    TRootPosition blocked("k7/p1K5/n7/8/8/8/8/7R w - - 0 1", 3);
    EXPECT_EQ(GenerateWhiteMovesPinningPiece(blocked.Board(), moves, MAX_MOVES, 0, 5), 0);
}

// The stalemate guard pins the last mobile black man: Ra1 pins the knight
// and leaves Black no move.
TEST(PinningMoves, StalemateByPinning)
{
    TRootPosition root("k7/n1K5/8/8/8/8/8/7R w - - 0 1", 3);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "pin", [&] { return CanWhiteStalemateBlack(p); }));
    // Pinned on a5, the knight leaves its king a7: no stalemate.
    TRootPosition free("k7/2K5/8/n7/8/8/8/7R w - - 0 1", 3);
    EXPECT_FALSE(CanWhiteStalemateBlack(free.Board()));
}

}  // namespace
