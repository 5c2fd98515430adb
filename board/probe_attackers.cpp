#include "board/probe_attackers.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"

uint8_t ScanDirectUnpinnedAttackers(const TChessboard& p, int square, bool white, bool withKing, uint8_t* out)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    if (white)
        return withKing ? ListDirectUnpinnedWhiteAttackers(p, file, rank, out)
                        : ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, out);
    return withKing ? ListDirectUnpinnedBlackAttackers(p, file, rank, out)
                    : ListDirectUnpinnedBlackAttackersExceptKing(p, file, rank, out);
}

uint8_t ScanUnpinnedAttackersWithBatteries(const TChessboard& p, int square, bool white, uint8_t* out)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    return white ? ListUnpinnedWhiteAttackers(p, file, rank, out) : ListUnpinnedBlackAttackers(p, file, rank, out);
}

int FindAttackerExceptKing(const TChessboard& p, int square, bool white)
{
    uint8_t found = NoSquare;
    const bool any = white ? FindWhiteAttackerExceptKing(p, SquareFile(square), SquareRank(square), &found)
                           : FindBlackAttackerExceptKing(p, SquareFile(square), SquareRank(square), &found);
    return any ? found : -1;
}

bool PieceAttacksSquare(const TChessboard& p, int square, int target)
{
    const uint8_t code = p.m_Squares[square];
    const int df = SquareFile(target) - SquareFile(square), dr = SquareRank(target) - SquareRank(square);
    if (square == target || !code)
        return false;
    switch (PieceKind(code)) {
    case KIND_KING: return std::abs(df) <= 1 && std::abs(dr) <= 1;
    case KIND_PAWN: return std::abs(df) == 1 && dr == (IsWhitePiece(code) ? 1 : -1);
    case KIND_KNIGHT: return std::abs(df * dr) == 2;
    default: break;
    }
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if (!((straight && (code & KIND_ROOK)) || (diagonal && (code & KIND_BISHOP))))
        return false;
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
    for (int s = square + step; s != target; s += step)
        if (p.m_Squares[s])
            return false;
    return true;
}

int FirstOccupiedSquare(const TChessboard& p, int square, int sf, int sr)
{
    int f = SquareFile(square) + sf, r = SquareRank(square) + sr;
    while (IsOnBoard(f, r)) {
        const int s = MakeSquare(f, r);
        if (p.m_Squares[s])
            return s;
        f += sf;
        r += sr;
    }
    return -1;
}
