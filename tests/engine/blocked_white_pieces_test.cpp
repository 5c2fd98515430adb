// Blocked white pieces against the legal moves: a blocked piece has no move
// but onto squares Black attacks, the king's flight square is a legal king
// step, a piece that can get free has a legal move, a locked position keeps
// every white man under a protected black pawn. Fixtures for the corner
// cases, then random positions and the perft trees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/blocked_white_pieces.h"
#include "engine/predicates/position_services.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// Black attacks t on the board: White's plain attack test on the board
// turned over with the colours changed.
bool BlackAttacks(const uint8_t* sq, int t)
{
    uint8_t turned[64];
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = sq[s];
        turned[MakeSquare(SquareFile(s), 7 - SquareRank(s))] =
            c ? static_cast<uint8_t>((c & 0x1f) | (IsWhitePiece(c) ? BLACK : WHITE)) : 0;
    }
    return plain_attacks::WhiteAttacks(turned, MakeSquare(SquareFile(t), 7 - SquareRank(t)));
}

// White to move: every claim of the blocked-white-piece tests on the
// position against its legal moves.
void JudgeWhiteSide(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    // 1. A blocked piece moves only onto squares Black attacks; the count is
    // at most the pieces without another move.
    int withoutSafeMove = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || code == WK || code == WP)
            continue;
        bool safeMove = false;
        for (int i = 0; i < n; ++i)
            safeMove |= moves[i].m_nFrom == s && !BlackAttacks(p.m_Squares, moves[i].m_nTo);
        withoutSafeMove += !safeMove;
        if (Guarded(p, where, [&] { return IsWhitePieceBlocked(p, s); })) {
            ASSERT_FALSE(safeMove) << where << " the piece on " << s << " is blocked, yet has a safe move";
        }
    }
    ASSERT_LE(CountBlockedWhitePieces(p), withoutSafeMove) << where;
    // 2. The king's flight square is its legal step.
    bool kingSteps = false;
    for (int i = 0; i < n; ++i)
        kingSteps |= moves[i].m_nFrom == p.WhiteKingSquare() && KingDistance(moves[i].m_nFrom, moves[i].m_nTo) == 1;
    ASSERT_EQ(Guarded(p, where, [&] { return HasWhiteKingFlightSquare(p); }), kingSteps) << where;
    // 3. A piece that can get free has a legal move.
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_Squares[s]) || p.m_Squares[s] == WP)
            continue;
        if (!Guarded(p, where, [&] { return CanWhitePieceGetFree(p, SquareFile(s), SquareRank(s)); }))
            continue;
        bool hasMove = false;
        for (int i = 0; i < n; ++i)
            hasMove |= moves[i].m_nFrom == s;
        ASSERT_TRUE(hasMove) << where << " the piece on " << s << " gets free without a move";
    }
    // 4. A square a hemmed-in piece attacks holds a white man or is next to
    // the black king.
    for (int t = 0; t < 64; ++t) {
        if (!IsSquareAttackedByHemmedWhitePiece(p, SquareFile(t), SquareRank(t)))
            continue;
        ASSERT_TRUE(plain_attacks::WhiteAttacks(p.m_Squares, t)) << where << " square " << t;
        ASSERT_TRUE(IsWhitePiece(p.m_Squares[t]) || KingDistance(t, p.BlackKingSquare()) == 1)
            << where << " a hemmed-in piece reaches the free square " << t;
    }
    // 5. A locked position: every white man judged stands below the seventh
    // rank under a black pawn that a black man other than the king guards.
    if (AreWhitePiecesBlockedByProtectedPawns(p)) {
        uint8_t noKing[64];
        std::memcpy(noKing, p.m_Squares, 64);
        noKing[p.BlackKingSquare()] = 0;
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!IsWhitePiece(code) || code == WQ || (code == WP && p.m_nWhiteQueens == 0))
                continue;
            ASSERT_LT(SquareRank(s), 6) << where;
            ASSERT_EQ(p.m_Squares[s + 8] & 0xDF, BP) << where;
            ASSERT_TRUE(BlackAttacks(noKing, s + 8)) << where << " the pawn above " << s << " is unguarded";
        }
    }
}

TEST(BlockedWhitePieces, CornerCasesAsATable)
{
    const struct {
        const char* m_Fen;
        const char* m_Square;
        bool m_bBlocked;
        bool m_bFree;
        const char* m_Note;
    } rows[] = {
        {"7k/8/8/8/8/8/PPP5/RNBK4 w - - 0 1", "a1", true, false, "a rook shut in by its own men"},
        {"7k/8/8/8/8/8/PPP5/RNBK4 w - - 0 1", "c1", false, true, "the bishop steps to d2"},
        {"7k/8/8/8/p7/2p5/2P5/N6K w - - 0 1", "a1", true, false,
         "one jump onto a stuck pawn, the other where a black pawn takes"},
        {"7k/8/8/8/8/2p5/2P5/N6K w - - 0 1", "a1", false, true, "b3 is safe"},
        {"7k/4ppp1/4pqp1/4ppp1/4B3/8/8/K7 w - - 0 1", "e4", false, false,
         "the pawn above the bishop is guarded by a walled-in queen"},
        {"7k/4ppp1/4p1p1/4ppp1/4B3/8/8/K7 w - - 0 1", "e4", false, true, "no figure guards the pawn"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        const int s = Sq(row.m_Square);
        EXPECT_EQ(IsWhitePieceBlocked(p, s), row.m_bBlocked);
        EXPECT_EQ(CanWhitePieceGetFree(p, SquareFile(s), SquareRank(s)), row.m_bFree);
        JudgeWhiteSide(p, row.m_Fen);
    }
}

TEST(BlockedWhitePieces, LockedPositionsBehindProtectedPawns)
{
    const struct {
        const char* m_Fen;
        bool m_bLocked;
        const char* m_Note;
    } rows[] = {
        {"7k/8/8/3b4/8/1p6/1K6/8 w - - 0 1", true, "the king under a pawn the bishop guards"},
        {"7k/R7/8/3b4/8/1p6/1K6/8 w - - 0 1", false, "a rook on the seventh rank"},
        {"7k/8/8/8/8/1p6/1K6/8 w - - 0 1", false, "nothing guards the pawn"},
        {"7k/8/8/3b4/8/1p6/1K2P3/8 w - - 0 1", true, "without a queen the pawns are not judged"},
        {"7k/8/8/3b4/8/1p6/1K2P3/3Q4 w - - 0 1", false, "with a queen the pawn must be locked too"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 3);
        EXPECT_EQ(AreWhitePiecesBlockedByProtectedPawns(root.Board()), row.m_bLocked);
        EXPECT_EQ(CountBlockedWhitePieces(root.Board()), 0) << "kings and pawns are never counted";
    }
}

TEST(BlockedWhitePieces, AgreeWithTheLegalMovesOnRandomPositions)
{
    probe_test::VisitRandomSmallPositions(9127, 6000, [](TChessboard& p, const std::string& fen, int) {
        JudgeWhiteSide(p, fen);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); i += 4)
            JudgeWhiteSide(*probe_test::PlayLegal(p, moves[i]), fen + " after " + probe_test::MoveText(moves[i]));
    });
}

TEST(BlockedWhitePieces, AgreeWithTheLegalMovesOnThePerftTrees)
{
    for (const std::string& fen : probe_test::PerftFens())
        probe_test::WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer < 3)
                JudgeWhiteSide(p, where);
        });
}

}  // namespace
