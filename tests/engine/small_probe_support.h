// Helpers of the small mate probe tests: random positions of at most seven
// men with the black king often on an edge, and the brute-force judge.
#pragma once

#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/chessboard.h"
#include "board/perft.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"

namespace small_probe {

// White to move, Black not in check, kings apart: two to five men besides
// the kings, most of them White's.
inline std::string RandomMiniFen(std::mt19937& random)
{
    static const char whiteMen[] = "QRRBNPP";
    static const char blackMen[] = "pppnbrq";
    std::uniform_int_distribution<int> square(0, 63), near(-2, 2), pickW(0, 6), pickB(0, 6), count(1, 3),
        blackCount(0, 2), coin(0, 2);
    for (;;) {
        char board[64];
        std::memset(board, 0, sizeof board);
        int bk = square(random);
        if (coin(random) != 0)
            bk = SquareRank(bk) < 4 ? SquareFile(bk) : 56 + SquareFile(bk);
        board[bk] = 'k';
        auto put = [&](char man, bool nearKing) {
            for (int tries = 0; tries < 40; ++tries) {
                int s = square(random);
                if (nearKing) {
                    const int f = SquareFile(bk) + near(random), r = SquareRank(bk) + near(random);
                    if (!IsOnBoard(f, r))
                        continue;
                    s = MakeSquare(f, r);
                }
                if (board[s] || ((man == 'P' || man == 'p') && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                    continue;
                board[s] = man;
                return;
            }
        };
        put('K', coin(random) != 0);
        for (int i = count(random); i > 0; --i)
            put(whiteMen[pickW(random)], coin(random) != 0);
        for (int i = blackCount(random); i > 0; --i)
            put(blackMen[pickB(random)], coin(random) != 0);
        std::string fen = board_text::PlacementOfLetters(board) + " w - - 0 1";
        try {
            TRootPosition root(fen, 1);
            const TChessboard& p = root.Board();
            if (p.m_nBlackKingChecker < 0 && KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 1)
                return fen;
        } catch (...) {
        }
    }
}

// The brute-force answer for the position with the plies as its bound.
inline bool MatesWithin(const std::string& fen, int plies)
{
    TRootPosition root(fen, 1);
    return brute::WhiteMatesWithin(root.Board(), plies);
}

// A legal move of the position given as from-to text ("e2e4").
inline TMove LegalMove(TChessboard& p, const std::string& uci)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (MoveToCoordinateText(moves[i]) == uci)
            return moves[i];
    return TMove{};
}

// Plays a legal move with the analysis makers on the next ply slot.
inline TChessboard* Play(TChessboard& p, const std::string& uci)
{
    TMove move = LegalMove(p, uci);
    if (move.m_nFrom == move.m_nTo)
        return nullptr;
    TChessboard* next = CopyToNextPly(p);
    brute::MakeLegal(*next, &move);
    return next;
}

// Hands `count` random positions to check(position, bound, truth): the
// bound in plies is mostly 1 or 3, every eighth 5 and every 400th 7; the
// position has the bound as its plies left and at the root. Answers how
// many were mates. Stops at the first fatal failure.
template <typename F>
int SweepRandomPositions(uint32_t seed, int count, F check)
{
    std::mt19937 random(seed);
    int mates = 0;
    for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = RandomMiniFen(random);
        const int d = i % 400 == 0 ? 7 : (i % 8 == 0 ? 5 : (i % 2 == 0 ? 3 : 1));
        SCOPED_TRACE(fen + " within " + std::to_string(d));
        const bool truth = MatesWithin(fen, d);
        mates += truth;
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(d);
        check(p, d, truth);
    }
    return mates;
}

}  // namespace small_probe
