// Shared steps of the attacker lists, the finders and the reach lists: the
// colour traits, the knight squares of a target and the pin rule. Internal to
// those three; other code uses the pin tests and the knight table of the
// attack tests.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/chessboard.h"

namespace attack_detail {

// The knight squares of a target in the order of the offsets -17, -15, -10,
// -6, +6, +10, +15, +17, those that stay on the board; the slots after the
// last repeat it, so a run over all eight visits only real squares.
struct TKnightSquares {
    uint8_t m_nCount;
    uint8_t m_Squares[8];
};

struct TKnightTable {
    TKnightSquares m_Rows[64];
    constexpr TKnightTable() : m_Rows()
    {
        constexpr int steps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
        for (int sq = 0; sq < 64; ++sq) {
            TKnightSquares& row = m_Rows[sq];
            row.m_nCount = 0;
            for (const auto& step : steps) {
                const int f = SquareFile(sq) + step[0], r = SquareRank(sq) + step[1];
                if (IsOnBoard(f, r))
                    row.m_Squares[row.m_nCount++] = static_cast<uint8_t>(MakeSquare(f, r));
            }
            for (int i = row.m_nCount; i < 8; ++i)
                row.m_Squares[i] = row.m_Squares[row.m_nCount - 1];
        }
    }
};

inline constexpr TKnightTable kKnightTable{};

// What differs between the colours.
template <bool White>
struct TColour {
    static constexpr uint8_t kOwn = White ? WHITE : BLACK;
    static constexpr uint8_t kPawn = White ? WP : BP;
    static constexpr uint8_t kKnight = White ? WN : BN;
    static constexpr uint8_t kDiagonalMover = White ? 0x44 : 0x84;
    static constexpr uint8_t kStraightMover = White ? 0x48 : 0x88;
    static constexpr uint8_t kEnemyDiagonalMover = White ? 0x84 : 0x44;
    static constexpr uint8_t kEnemyStraightMover = White ? 0x88 : 0x48;
    static constexpr int kPawnRankStep = White ? -1 : 1;  // from the target towards an attacking pawn

    static int KingFile(const TChessboard& p) { return White ? p.m_nWhiteKingFile : p.m_nBlackKingFile; }
    static int KingRank(const TChessboard& p) { return White ? p.m_nWhiteKingRank : p.m_nBlackKingRank; }
    static int Pawns(const TChessboard& p) { return White ? p.m_nWhitePawns : p.m_nBlackPawns; }
    static int Knights(const TChessboard& p) { return White ? p.m_nWhiteKnights : p.m_nBlackKnights; }
    static int DiagonalMovers(const TChessboard& p)
    {
        return White ? p.m_nWhiteBishops + p.m_nWhiteQueens : p.m_nBlackBishops + p.m_nBlackQueens;
    }
    static int StraightMovers(const TChessboard& p)
    {
        return White ? p.m_nWhiteRooks + p.m_nWhiteQueens : p.m_nBlackRooks + p.m_nBlackQueens;
    }
    static int EnemyDiagonalMovers(const TChessboard& p) { return TColour<!White>::DiagonalMovers(p); }
    static int EnemyStraightMovers(const TChessboard& p) { return TColour<!White>::StraightMovers(p); }
    // Whether the own king stands on the board's edge: computed for White,
    // read from the edge-distance bits for Black.
    static bool KingOnEdge(const TChessboard& p)
    {
        if constexpr (White) {
            const int f = p.m_nWhiteKingFile, r = p.m_nWhiteKingRank;
            return f == 0 || f == 7 || r == 0 || r == 7;
        } else {
            return (p.m_wStateFlags & STATE_EDGE_DISTANCE_MASK) == 0;
        }
    }
};

inline bool HasAll(uint8_t code, uint8_t bits) { return (code & bits) == bits; }

// Whether the piece on (pf, pr), which lies on a line with its own king,
// shields the king from an enemy line piece: nothing stands between it and
// the king, and the first piece beyond it, away from the king, moves along
// that kind of line.
template <bool White>
bool IsPinnedAgainstOwnKing(const TChessboard& p, int pf, int pr)
{
    using C = TColour<White>;
    const int kf = C::KingFile(p), kr = C::KingRank(p);
    const int df = (kf > pf) - (kf < pf), dr = (kr > pr) - (kr < pr);
    const bool diagonal = df != 0 && dr != 0;
    if ((diagonal ? C::EnemyDiagonalMovers(p) : C::EnemyStraightMovers(p)) == 0)
        return false;
    for (int f = pf + df, r = pr + dr; f != kf || r != kr; f += df, r += dr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return false;
    const uint8_t mover = diagonal ? C::kEnemyDiagonalMover : C::kEnemyStraightMover;
    for (int f = pf - df, r = pr - dr; IsOnBoard(f, r); f -= df, r -= dr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code != 0)
            return HasAll(code, mover);
    }
    return false;
}

// The pin rule of a piece on (pf, pr) moving to (f, r): true when it is
// pinned against its own king and the move leaves the pin line.
template <bool White>
bool IsPinnedForTarget(const TChessboard& p, int pf, int pr, int f, int r)
{
    using C = TColour<White>;
    const int kf = C::KingFile(p), kr = C::KingRank(p);
    const int adf = std::abs(pf - kf), adr = std::abs(pr - kr);
    if (!(adf == 0 || adr == 0 || adf == adr) || (adf == 0 && adr == 0))
        return false;
    // A piece on the edge whose line runs off the board just beyond it cannot
    // be pinned: only a king on the same edge file or rank leaves a line.
    if (pf == 0 || pf == 7 || pr == 0 || pr == 7) {
        if (!C::KingOnEdge(p))
            return false;
        const bool sharesFile = (pf == 0 || pf == 7) && pf == kf;
        const bool sharesRank = (pr == 0 || pr == 7) && pr == kr;
        if (!sharesFile && !sharesRank)
            return false;
    }
    if ((pf - f) * (pr - kr) == (pr - r) * (pf - kf))
        return false;
    return IsPinnedAgainstOwnKing<White>(p, pf, pr);
}

inline bool IsKnightDistance(int square, int f, int r)
{
    return std::abs(SquareFile(square) - f) * std::abs(SquareRank(square) - r) == 2;
}

}  // namespace attack_detail
