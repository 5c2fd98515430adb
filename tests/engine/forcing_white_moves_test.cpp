// Forcing White moves and the rook probe of a black pawn: the probe finds
// its rook by a scan when tracking is off and leaves the position as it was;
// the forcing moves are legal, listed once and never a bare check; the
// threat after a Black pass names its mating move.
#include <gtest/gtest.h>

#include <string>

#include "board/escapes.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"
#include "engine/white/forcing_white_moves.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

TEST(ForcingWhiteMoves, RookProbeFindsItsRookWithoutTracking)
{
    const struct {
        const char* m_Fen;
        const char* m_RookSquare;
        const char* m_Answer;   // "" for 0
        const char* m_Note;
    } rows[] = {
        {"8/8/8/p2N3k/8/8/8/R5K1 w - - 0 1", "a1", "a5", "a knight between pawn and king, no other black pawn near promotion"},
        {"k7/8/8/p7/8/8/8/R5K1 w - - 0 1", "a1", "a5", "the black king on the pawn's file"},
        {"8/8/8/p6k/8/8/8/R5K1 w - - 0 1", "a1", "a5", "nothing between pawn and king on the rank"},
        {"8/8/1p6/p6k/8/8/8/R5K1 w - - 0 1", "a1", "", "the pawn is defended"},
        {"8/8/8/n6k/8/8/8/R5K1 w - - 0 1", "a1", "", "a knight, not a pawn"},
    };
    for (const auto& row : rows) {
        for (uint8_t tracking : {0, 1}) {
            SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note + (tracking ? " (tracked)" : " (scanned)"));
            TRootPosition root(row.m_Fen, 3);
            TChessboard& p = root.Board();
            p.m_bTrackWhitePieces = tracking;
            p.m_WhiteRookSquares[0] = tracking ? static_cast<uint8_t>(Sq(row.m_RookSquare)) : NoSquare;
            p.m_WhiteRookSquares[1] = NoSquare;
            const uint8_t answer = Guarded(p, row.m_Note, [&] { return ProbeBlackPawnOnFile(p, Sq(row.m_RookSquare)); });
            EXPECT_EQ(answer, *row.m_Answer ? Sq(row.m_Answer) : 0);
        }
    }
}

TEST(ForcingWhiteMoves, ABareCheckIsNotForcing)
{
    // Rh8+ lets the king out to a7; Kc7 threatens mate by either rook move.
    TRootPosition root("k7/8/2K5/8/8/8/8/7R w - - 0 1", 3);
    TChessboard& p = root.Board();
    TMove moves[MAX_MOVES];
    const int n = Guarded(p, "forcing", [&] { return SelectForcingWhiteMoves(p, moves); });
    EXPECT_FALSE(IsMoveListed(moves, n, MakeMove(Sq("h1"), Sq("h8"))));
    EXPECT_TRUE(IsMoveListed(moves, n, MakeMove(Sq("c6"), Sq("c7"))));
    EXPECT_TRUE(HasForcingWhiteMoveWithSafePiece(p));
    // A mate is kept by the squeeze.
    TRootPosition mate("k7/8/1K6/8/8/8/8/7R w - - 0 1", 3);
    const int m = SelectForcingWhiteMoves(mate.Board(), moves);
    EXPECT_TRUE(IsMoveListed(moves, m, MakeMove(Sq("h1"), Sq("h8"))));
    // Bare kings: nothing forces.
    TRootPosition bare("k7/8/8/8/8/8/8/7K w - - 0 1", 3);
    EXPECT_FALSE(HasForcingWhiteMoveWithSafePiece(bare.Board()));
}

TEST(ForcingWhiteMoves, ForcingMovesAreLegalOnceAndLeaveThePositionAlone)
{
    VisitRandomSmallPositions(5150, 400, [](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove())
            return;
        TMove legal[MAX_MOVES], forcing[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        const int m = Guarded(p, where, [&] { return SelectForcingWhiteMoves(p, forcing); });
        for (int i = 0; i < m; ++i) {
            ASSERT_TRUE(IsMoveListed(legal, n, forcing[i])) << where << " " << MoveText(forcing[i]);
            ASSERT_FALSE(IsMoveListed(forcing, i, forcing[i])) << where << " twice: " << MoveText(forcing[i]);
        }
        Guarded(p, where, [&] { return HasForcingWhiteMoveWithSafePiece(p); });
    });
}

TEST(ForcingWhiteMoves, ThreatAfterABlackPassNamesTheMate)
{
    TRootPosition root("k7/8/1K6/8/8/8/8/7R b - - 0 1", 2);
    TChessboard& p = root.Board();
    EnsureSearchData(p);
    EXPECT_TRUE(FindMateThreatAfterBlackPass(p));
    EXPECT_TRUE(SameMove(SearchDataOf(p)->m_FoundMove, MakeMove(Sq("h1"), Sq("h8"))));
    TRootPosition none("k7/8/8/8/8/8/8/6K1 b - - 0 1", 2);
    EXPECT_FALSE(FindMateThreatAfterBlackPass(none.Board()));
}

TEST(ForcingWhiteMoves, CoverStopsAtTheStopSquare)
{
    // The rook on a1 covers h2 from a2 or from anywhere on the second rank.
    TRootPosition root("k7/8/8/8/8/8/8/r6K b - - 0 1", 2);
    TChessboard& p = root.Board();
    EXPECT_TRUE(CanBlackCoverSquare(p, Sq("h2"), NoSquare));
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    ASSERT_GT(n, 0);
    EXPECT_FALSE(CanBlackCoverSquare(p, Sq("h2"), moves[0].m_nTo)) << "nothing is tried after the stop square";
}
