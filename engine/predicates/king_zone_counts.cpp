#include "engine/predicates/king_zone_counts.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"

namespace {

int CollectKingZoneGuards(const TChessboard& p, TSmallByteSet& set, bool pawns)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            uint8_t guards[MAX_ATTACKERS];
            const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, guards);
            for (int i = 0; i < n; ++i) {
                const uint8_t s = guards[i] & ATTACKER_SQUARE_MASK;
                if (pawns || PieceKind(p.m_Squares[s]) != KIND_PAWN)
                    set.Add(s);
            }
        }
    return set.m_nCount;
}

int CountNeighboursFreeOfOwnColour(const TChessboard& p, int square, const int (&steps)[4][2])
{
    const uint8_t colour = p.m_Squares[square] & (WHITE | BLACK);
    int n = 0;
    for (const auto& step : steps) {
        const int f = SquareFile(square) + step[0], r = SquareRank(square) + step[1];
        if (IsOnBoard(f, r) && !(p.m_Squares[MakeSquare(f, r)] & colour))
            ++n;
    }
    return n;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int CollectBlackGuardsOfKingZone(const TChessboard& p, TSmallByteSet& set)
{
    return CollectKingZoneGuards(p, set, true);
}

int CollectBlackPieceGuardsOfKingZone(const TChessboard& p, TSmallByteSet& set)
{
    return CollectKingZoneGuards(p, set, false);
}

int CountBlackPiecesNearBlackKing(const TChessboard& p)
{
    const int f = p.m_nBlackKingFile, r = p.m_nBlackKingRank;
    int n = 0;
    for (int x = std::max(f - 2, 0); x <= std::min(f + 2, 7); ++x)
        for (int y = std::max(r - 2, 0); y <= std::min(r + 2, 7); ++y) {
            const uint8_t code = p.m_Squares[MakeSquare(x, y)];
            if (IsBlackPiece(code) && PieceKind(code) != KIND_PAWN)
                ++n;
        }
    return n - 1;  // the king itself
}

int LineReachToBlackKingZone(const TChessboard& p, int square)
{
    const int x = SquareFile(square), y = SquareRank(square);
    const int f = p.m_nBlackKingFile, r = p.m_nBlackKingRank;
    // 1. Along the file, when it is the king's or a neighbouring one.
    if (std::abs(x - f) <= 1) {
        if (y == r)
            return 2;
        const int step = Sign(r - y);
        for (int s = y + step; IsOnBoard(x, s); s += step) {
            if (std::abs(s - r) <= 1)
                return 1;
            if (p.m_Squares[MakeSquare(x, s)])
                break;
        }
    }
    // 2. Along the rank, when it is the king's or a neighbouring one.
    if (std::abs(y - r) > 1)
        return 0;
    if (x == f)
        return 2;
    const int step = Sign(f - x);
    for (int s = x + step; std::abs(s - f) >= 2; s += step) {
        if (!IsOnBoard(s, y) || p.m_Squares[MakeSquare(s, y)])
            return 0;
    }
    return 1;
}

int CountBlackPawnsOnSecondRank(const TChessboard& p)
{
    return CountBlackPawnsInLowerRanks(p, 1);
}

int CountBlackPawnsInLowerRanks(const TChessboard& p, int lastRank)
{
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        const int rank = SquareRank(s);
        const uint8_t code = p.m_Squares[s];
        if (rank <= lastRank && IsBlackPiece(code) && PieceKind(code) == KIND_PAWN)
            ++n;
    }
    return n;
}

int CountOrthogonalNeighboursFreeOfOwnColour(const TChessboard& p, int square)
{
    static constexpr int Steps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    return CountNeighboursFreeOfOwnColour(p, square, Steps);
}

int CountDiagonalNeighboursFreeOfOwnColour(const TChessboard& p, int square)
{
    static constexpr int Steps[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    return CountNeighboursFreeOfOwnColour(p, square, Steps);
}

bool IsBlackKnightBlocked(const TChessboard& p, int file, int rank, bool kingCounts)
{
    static constexpr int Jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    for (const auto& jump : Jumps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!IsBlackPiece(code) || (code == BK && !kingCounts))
            return false;
    }
    return true;
}

uint8_t FindWhiteBishopOrQueenOnRay(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    if (!fileStep && !rankStep)
        return NoSquare;
    for (int f = file + fileStep, r = rank + rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code)
            return IsWhiteBishopOrQueen(code) ? static_cast<uint8_t>(MakeSquare(f, r)) : NoSquare;
    }
    return NoSquare;
}
