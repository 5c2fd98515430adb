// Shared steps of the attacker lists, the finders and the reach lists: the
// colour traits and the pin rule of a piece moving to a target. Internal to
// those lists.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/pins.h"

namespace attack_detail {

// What differs between the colours.
template <bool White>
struct TColour {
    static constexpr uint8_t kOwn = White ? WHITE : BLACK;
    static constexpr uint8_t kPawn = White ? WP : BP;
    static constexpr uint8_t kKnight = White ? WN : BN;
    static constexpr uint8_t kDiagonalMover = White ? 0x44 : 0x84;
    static constexpr uint8_t kStraightMover = White ? 0x48 : 0x88;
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
    if constexpr (White)
        return IsPinnedAgainstWhiteKing(p, pf, pr);
    else
        return IsPinnedAgainstBlackKing(p, pf, pr);
}

// Calls visit(square) for each knight square of the target, in the order of
// the offsets -17, -15, -10, -6, +6, +10, +15, +17; stops when visit says so.
template <typename TVisit>
inline bool ForEachKnightSquare(int target, TVisit visit)
{
    const TKnightJumps& jumps = KnightJumpTable[target];
    for (int i = 0; i < jumps.m_nCount; ++i)
        if (visit(target + jumps.m_Offsets[i]))
            return true;
    return false;
}

// Looks at the first occupied square of each ray from (f, r) in turn; true
// as soon as one holds a mover for which take(file, rank) answers true.
template <typename TTake>
inline bool TakeFirstOnRays(const TChessboard& p, int f, int r, const int (&rays)[4][2], uint8_t mover, TTake take)
{
    for (const auto& ray : rays) {
        for (int cf = f + ray[0], cr = r + ray[1]; IsOnBoard(cf, cr); cf += ray[0], cr += ray[1]) {
            const uint8_t code = p.m_Squares[MakeSquare(cf, cr)];
            if (code == 0)
                continue;
            if (HasAll(code, mover) && take(cf, cr))
                return true;
            break;
        }
    }
    return false;
}

inline bool IsKnightDistance(int square, int f, int r)
{
    return std::abs(SquareFile(square) - f) * std::abs(SquareRank(square) - r) == 2;
}

}  // namespace attack_detail
