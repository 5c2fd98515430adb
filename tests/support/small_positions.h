// Random positions of at most seven men, White to move, with the black king
// often on an edge so that mates are common; and the brute-force answer for
// them. Shared by the probe tests and the bigger sweeps of bench/.
#pragma once

#include <cstring>
#include <random>
#include <string>

#include "board/chessboard.h"
#include "board/perft.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"

namespace small_positions {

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

}  // namespace small_positions
