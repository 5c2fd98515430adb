// The board rules of the forced-mate tests against the legal moves: pins,
// black pawn captures and White's captures on a square.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/board_rules.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// Moving the man on `from` to `to` (squares only) leaves its king attacked.
bool ExposesKing(TChessboard& p, int from, int to, bool white)
{
    const uint8_t piece = p.m_Squares[from], taken = p.m_Squares[to];
    p.m_Squares[from] = 0;
    p.m_Squares[to] = piece;
    const bool exposed = white ? IsSquareAttackedByBlack(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank)
                               : IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
    p.m_Squares[to] = taken;
    p.m_Squares[from] = piece;
    return exposed;
}

}  // namespace

TEST(BoardRules, PinsAgreeWithTheKingsSafety)
{
    std::mt19937 random(3434);
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nBlackKingChecker >= 0 || p.m_nWhiteKingChecker >= 0)
            continue;
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!code || PieceKind(code) == KIND_KING)
                continue;
            const bool white = IsWhitePiece(code);
            // The piece's own moves (a move never jumps past its pinner).
            TMove moves[MAX_MOVES];
            const int n = white ? GetWhitePieceMoves(p, s, moves, MAX_MOVES) : GetBlackPieceMoves(p, s, moves, MAX_MOVES);
            for (int j = 0; j < n; ++j) {
                const int t = moves[j].m_nTo;
                if (PieceKind(code) == KIND_PAWN && SquareFile(t) != SquareFile(s) && !p.m_Squares[t])
                    continue;  // en passant empties a further square
                const bool free = white ? IsFreeOfWhitePin(p, s, t) : IsFreeOfBlackPin(p, s, t);
                EXPECT_EQ(free, !ExposesKing(p, s, t, white)) << fen << " " << s << "-" << t;
            }
        }
        for (int t = 0; t < 48; ++t) {
            if (IsBlackPiece(p.m_Squares[t]))
                continue;
            bool expected = false;
            for (int df : {-1, 1}) {
                const int f = SquareFile(t) + df, r = SquareRank(t) + 1;
                if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == BP)
                    expected |= !ExposesKing(p, MakeSquare(f, r), t, false);
            }
            EXPECT_EQ(CanBlackPawnTakeOn(p, SquareFile(t), SquareRank(t)), expected) << fen << " pawn onto " << t;
        }
    }
}

TEST(BoardRules, WhiteCapturesAgreeWithTheLegalMoves)
{
    std::mt19937 random(4545);
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 3);
        TChessboard& start = root.Board();
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(start, replies, MAX_MOVES);
        for (int k = 0; k < m && k < 4; ++k) {
            TChessboard& p = *PlayLegal(start, replies[k]);
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
            for (int s = 0; s < 64; ++s) {
                if (!IsBlackPiece(p.m_Squares[s]) || p.m_Squares[s] == BK)
                    continue;
                bool expected = false;
                for (int j = 0; j < n; ++j) {
                    const bool enPassant = p.m_Squares[moves[j].m_nFrom] == WP && moves[j].m_nTo == s + 8 &&
                                           SquareFile(moves[j].m_nFrom) != SquareFile(moves[j].m_nTo) &&
                                           p.m_Squares[s + 8] == 0;
                    expected |= moves[j].m_nTo == s || enPassant;
                }
                EXPECT_EQ(Guarded(p, fen, [&] { return CanWhiteTakeOn(p, s); }), expected)
                    << fen << " after " << MoveText(replies[k]) << " onto " << s;
            }
        }
    }
}
