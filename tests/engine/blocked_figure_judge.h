// The brute-force judge of the blocked-figure claims, shared by the tests of
// the blocked tests, the still-blocked counts and the list's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/perft.h"
#include "engine/predicates/blocked_black_figures.h"
#include "predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/plain_attacks.h"

namespace blocked_judge {

using predicate_guard::Guarded;


// How many figures the random positions gave as blocked, so that the test
// shows it judged some.
inline int g_nBlockedSeen = 0;

inline bool IsFigure(uint8_t code) { return code == BB || code == BR || code == BQ || code == BN; }

// Squares a figure of the given code slides to from `from` over the board.
inline std::vector<int> Slides(const uint8_t* sq, int from, uint8_t code)
{
    std::vector<int> out;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const bool diagonal = df && dr;
            if ((diagonal && (code & KIND_BISHOP) != KIND_BISHOP) || (!diagonal && (code & KIND_ROOK) != KIND_ROOK))
                continue;
            for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const uint8_t c = sq[MakeSquare(f, r)];
                if (IsBlackPiece(c))
                    break;
                out.push_back(MakeSquare(f, r));
                if (c)
                    break;
            }
        }
    return out;
}

// Black to move, the figure on q said to be blocked: it has no capture that
// frees it, and neither its legal moves nor a second move of it (White
// passing) through a safe neighbour reach a square two or more steps away
// that White does not attack.
inline void JudgeBlockedClaim(TChessboard& p, int q, const std::string& at)
{
    const uint8_t code = p.m_Squares[q];
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom != q)
            continue;
        const int t = moves[i].m_nTo;
        const uint8_t victim = p.m_Squares[t];
        ASSERT_NE(code, BN) << at << " a blocked knight moves";
        const bool freeing = code == BQ ? (IsWhitePiece(victim) && IsWhiteRookOrQueen(victim))
                                        : (IsWhitePiece(victim) && victim != WP && victim != WK);
        ASSERT_FALSE(freeing) << at << " blocked, yet takes on " << t;
        if (KingDistance(t, q) >= 2) {
            ASSERT_TRUE(plain_attacks::WhiteAttacks(p.m_Squares, t)) << at << " blocked, yet reaches " << t;
        }
        if (KingDistance(t, q) != 1 || victim || plain_attacks::WhiteAttacks(p.m_Squares, t))
            continue;
        uint8_t after[64];
        std::memcpy(after, p.m_Squares, 64);
        after[q] = 0;
        after[t] = code;
        for (int b : Slides(after, t, code)) {
            if (KingDistance(b, q) < 2 || after[b] == WK)
                continue;
            ASSERT_TRUE(plain_attacks::WhiteAttacks(p.m_Squares, b))
                << at << " blocked, yet goes on from " << t << " to " << b;
            ASSERT_FALSE(IsWhitePiece(after[b]) && IsWhiteRookOrQueen(after[b]))
                << at << " blocked, yet takes a heavy piece from " << t;
        }
    }
}

// Black to move: judges the walled-in and blocked answers for the figure on
// q against its legal moves and its second moves.
inline void JudgeFigure(TChessboard& p, int q, const std::string& where)
{
    const uint8_t code = p.m_Squares[q];
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    const std::string at = where + " figure on " + std::to_string(q);
    for (int kingWall = 0; kingWall <= 1; ++kingWall) {
        // 1. Walled in: no move at all, or a bishop's capture of a pawn.
        if (Guarded(p, at, [&] { return IsBlackFigureBlocked(p, q, kingWall, false); })) {
            for (int i = 0; i < n; ++i) {
                if (moves[i].m_nFrom == q) {
                    ASSERT_TRUE(code == BB && p.m_Squares[moves[i].m_nTo] == WP) << at << " walled in, yet moves";
                }
            }
        }
        // 2. Blocked.
        if (!Guarded(p, at, [&] { return IsBlackFigureBlocked(p, q, kingWall, true); }))
            continue;
        ++g_nBlockedSeen;
        JudgeBlockedClaim(p, q, at);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

inline void JudgeEveryFigure(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        return;
    for (int q = 0; q < 64 && !::testing::Test::HasFatalFailure(); ++q)
        if (IsFigure(p.m_Squares[q]))
            JudgeFigure(p, q, where);
}

// Dense positions, Black to move: many black men around a few figures, some
// white pieces near them, the side not to move not in check.
inline std::string RandomCrowdedFen(std::mt19937& random)
{
    std::uniform_int_distribution<int> square(0, 63), blackMen(8, 18), whiteMen(2, 7), kind(0, 9);
    static const char black[] = "ppppppnbrq";
    static const char white[] = "PPPNBRQNBR";
    for (;;) {
        char board[64] = {};
        auto place = [&](char piece) {
            for (;;) {
                const int s = square(random);
                const bool pawn = piece == 'p' || piece == 'P';
                if (board[s] || (pawn && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                    continue;
                board[s] = piece;
                return;
            }
        };
        place('k');
        place('K');
        for (int i = blackMen(random); i > 0; --i)
            place(black[kind(random)]);
        for (int i = whiteMen(random); i > 0; --i)
            place(white[kind(random)]);
        const std::string fen = board_text::PlacementOfLetters(board) + " b - - 0 1";
        try {
            TRootPosition root(fen, 2);
            const TChessboard& p = root.Board();
            if (p.m_nWhiteKingChecker < 0 && p.m_nBlackKingChecker != 64)
                return fen;
        } catch (...) {
        }
    }
}

}  // namespace blocked_judge
