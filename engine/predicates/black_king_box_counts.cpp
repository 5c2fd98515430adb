#include "engine/predicates/black_king_box_counts.h"

#include "board/attack_lists.h"
#include "board/attacks.h"

namespace {

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }

}  // namespace

uint8_t CountBlackFiguresNearBlackKing(const TChessboard& p, int square)
{
    int n = 0;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int f = Max(kf - 2, 0); f <= Min(kf + 2, 7); ++f)
        for (int r = Max(kr - 2, 0); r <= Min(kr + 2, 7); ++r) {
            const int s = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[s];
            if (code <= BP || code == BP_FIXED)  // king, pawns, White men and empty squares
                continue;
            if (s != square || !IsSquareAttackedByWhiteEx(p, f, r))
                ++n;
        }
    return static_cast<uint8_t>(n);
}

uint8_t CountWhitePawnsInWideBoxAroundBlackKing(const TChessboard& p)
{
    int n = 0;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int f = Max(kf - 3, 0); f <= Min(kf + 3, 7); ++f)
        for (int r = Max(kr - 3, 1); r <= Min(kr + 1, 6); ++r)
            n += p.m_Squares[MakeSquare(f, r)] == WP;
    return static_cast<uint8_t>(n);
}

uint8_t CountBlackDefendersOfKingZone(const TChessboard& p)
{
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            uint8_t list[MAX_ATTACKERS];
            const int count = ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, list);
            for (int i = 0; i < count; ++i)
                n += p.m_Squares[list[i] & ATTACKER_SQUARE_MASK] != BP;
        }
    return static_cast<uint8_t>(n);
}
