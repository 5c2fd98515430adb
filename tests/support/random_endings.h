// Random small endings for the sweeps of the tests and benchmarks: men put
// at random, often near the black king.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "board/chessboard.h"
#include "board/validation.h"

namespace random_endings {

// Puts men on a board of 64 codes around a black king already placed on
// `king`; a man that finds no square in a few tries is left out.
class TPlacer {
public:
    TPlacer(std::mt19937& random, uint8_t* board, int king, int spread)
        : m_Random(random), m_Board(board), m_nKing(king), m_Near(-spread, spread)
    {
    }
    void Put(uint8_t code, bool nearKing)
    {
        std::uniform_int_distribution<int> square(0, 63);
        for (int tries = 0; tries < 30; ++tries) {
            int s = square(m_Random);
            if (nearKing) {
                const int f = SquareFile(m_nKing) + m_Near(m_Random), r = SquareRank(m_nKing) + m_Near(m_Random);
                if (!IsOnBoard(f, r))
                    continue;
                s = MakeSquare(f, r);
            }
            if (m_Board[s] || (PieceKind(code) == KIND_PAWN && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                continue;
            m_Board[s] = code;
            return;
        }
    }

private:
    std::mt19937& m_Random;
    uint8_t* m_Board;
    int m_nKing;
    std::uniform_int_distribution<int> m_Near;
};

// Kings, one to three white pawns and up to two black pawns, White to move,
// Black not in check, the kings apart; set up on the position (no parent).
inline bool RandomPawnEnding(std::mt19937& random, TChessboard& p)
{
    std::uniform_int_distribution<int> square(0, 63), count(0, 2);
    std::memset(p.m_Squares, 0, sizeof p.m_Squares);
    const int bk = square(random);
    p.m_Squares[bk] = BK;
    TPlacer placer(random, p.m_Squares, bk, 3);
    placer.Put(WK, true);
    for (int i = count(random) + 1; i > 0; --i)
        placer.Put(WP, true);
    for (int i = count(random) + count(random) / 2; i > 0; --i)
        placer.Put(BP, true);
    p.m_pParent = nullptr;
    p.m_LastMove = MakeMove(0, 0);
    return ValidatePositionQuiet(p, false) && p.m_nBlackKingChecker < 0 &&
           KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 1;
}

}  // namespace random_endings
