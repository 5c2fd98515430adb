#include "engine/black/blocked_figure_release.h"

#include <cstdlib>

#include "engine/runtime/search_data.h"

namespace {

bool IsKnightJump(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) * std::abs(SquareRank(a) - SquareRank(b)) == 2;
}

}  // namespace

uint8_t CountFreeWays(const TChessboard& p, int c)
{
    const uint8_t code = p.m_Squares[c];
    const int f = SquareFile(c), r = SquareRank(c);
    int ways = 0;
    if (code == BN) {
        static const int jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
        for (const auto& j : jumps)
            if (IsOnBoard(f + j[0], r + j[1]) && !IsBlackPiece(p.m_Squares[MakeSquare(f + j[0], r + j[1])]) &&
                ++ways == 2)
                return 2;
        return static_cast<uint8_t>(ways);
    }
    if (code != BB && code != BR && code != BQ)
        return 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            const bool diagonal = df && dr;
            if ((diagonal && !IsBlackBishopOrQueen(code)) || (!diagonal && !IsBlackRookOrQueen(code)))
                continue;
            if (IsOnBoard(f + 2 * df, r + 2 * dr) && !p.m_Squares[MakeSquare(f + df, r + dr)] &&
                !p.m_Squares[MakeSquare(f + 2 * df, r + 2 * dr)] && ++ways == 2)
                return 2;
        }
    return static_cast<uint8_t>(ways);
}

uint8_t RateBlockedFigureRelease(const TChessboard& p, int from, int /*to*/)
{
    const TSearchData* sd = SearchDataOf(p);
    if (!sd || !sd->m_bSearchData)
        return 0;
    const int n = sd->m_nBlockedFigures < 8 ? sd->m_nBlockedFigures : 8;
    for (int i = 0; i < n; ++i) {
        const int s = sd->m_BlockedFigureSquares[i];
        if (s >= 64 || s == from)
            continue;
        const uint8_t code = p.m_Squares[s];
        if (CountFreeWays(p, s) == 2)
            continue;
        if (code == BN) {
            if (IsKnightJump(from, s))
                return 2;
            continue;
        }
        // A neighbour on one of the figure's own lines leaves: the square
        // beyond it decides how far the way opens.
        const int df = SquareFile(from) - SquareFile(s), dr = SquareRank(from) - SquareRank(s);
        if (KingDistance(from, s) != 1)
            continue;
        const bool diagonal = df && dr;
        const bool ownLine = code == BQ || (code == BR && !diagonal) || (code == BB && diagonal);
        if (!ownLine)
            continue;
        const int bf = SquareFile(from) + df, br = SquareRank(from) + dr;
        if (!IsOnBoard(bf, br) || IsBlackPiece(p.m_Squares[MakeSquare(bf, br)]))
            return 1;
        return 2;
    }
    return 0;
}
