#include "board/attack_lists.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_list_detail.h"

namespace {

using namespace attack_detail;

enum : unsigned {
    LIST_KING = 1,       // the king is listed (first) when next to the target
    LIST_PINNED = 2,     // pinned pieces are flagged rather than left out
    LIST_BATTERIES = 4,  // pieces behind another attacker on its line are listed
};

// Diagonal ray order: White NE, SE, NW, SW; Black NE, NW, SE, SW. Straight
// rays S, N, W, E for both.
constexpr int kWhiteDiagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int kBlackDiagonals[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int kStraights[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// Writes the entry of a listed piece, or nothing for a pinned piece of a
// member that leaves pins out.
template <bool White, unsigned Mode>
inline void Emit(const TChessboard& p, int pf, int pr, int f, int r, uint8_t flags, uint8_t* out, uint8_t& n)
{
    if (IsPinnedForTarget<White>(p, pf, pr, f, r)) {
        if constexpr (!(Mode & LIST_PINNED))
            return;
        flags |= ATTACKER_PINNED;
    }
    out[n++] = static_cast<uint8_t>(MakeSquare(pf, pr) | flags);
}

// Walks a ray from (f0, r0) outwards; the first occupied square must hold a
// mover, which is listed with firstFlags; with batteries the walk goes on
// over further movers (flagged) until another piece or the edge.
template <bool White, unsigned Mode>
inline void ScanRay(const TChessboard& p, int f, int r, int f0, int r0, int df, int dr, uint8_t mover,
                    uint8_t firstFlags, uint8_t* out, uint8_t& n)
{
    uint8_t flags = firstFlags;
    for (int cf = f0, cr = r0; IsOnBoard(cf, cr); cf += df, cr += dr) {
        const uint8_t code = p.m_Squares[MakeSquare(cf, cr)];
        if (code == 0)
            continue;
        if (!HasAll(code, mover))
            return;
        Emit<White, Mode>(p, cf, cr, f, r, flags, out, n);
        if constexpr (!(Mode & LIST_BATTERIES))
            return;
        flags = ATTACKER_BATTERY;
    }
}

template <bool White, unsigned Mode>
uint8_t ListAttackers(const TChessboard& p, int f, int r, uint8_t* out)
{
    using C = TColour<White>;
    uint8_t n = 0;
    // 1. King.
    if constexpr (Mode & LIST_KING) {
        const int kf = C::KingFile(p), kr = C::KingRank(p);
        if (std::abs(kf - f) <= 1 && std::abs(kr - r) <= 1)
            out[n++] = static_cast<uint8_t>(MakeSquare(kf, kr));
    }
    // 2. Pawns, each followed by the diagonal movers behind it.
    if (C::Pawns(p) > 0 && (White ? r >= 2 : r <= 5)) {
        const int pr = r + C::kPawnRankStep;
        for (int side : {-1, 1}) {
            const int pf = f + side;
            if (pf < 0 || pf > 7 || p.m_Squares[MakeSquare(pf, pr)] != C::kPawn)
                continue;
            Emit<White, Mode>(p, pf, pr, f, r, 0, out, n);
            if constexpr (Mode & LIST_BATTERIES) {
                if (C::DiagonalMovers(p) > 0)
                    ScanRay<White, Mode>(p, f, r, pf + side, pr + C::kPawnRankStep, side, C::kPawnRankStep,
                                         C::kDiagonalMover, ATTACKER_BATTERY, out, n);
            }
        }
    }
    // 3. Knights: White's from the tracked squares while they are kept.
    if (C::Knights(p) > 0) {
        if (White && p.m_bTrackWhitePieces) {
            const int tracked = C::Knights(p) >= 2 ? 2 : 1;
            for (int i = 0; i < tracked; ++i) {
                const int sq = p.m_WhiteKnightSquares[i];
                if (sq < 64 && IsKnightDistance(sq, f, r))
                    Emit<White, Mode>(p, SquareFile(sq), SquareRank(sq), f, r, 0, out, n);
            }
        } else {
            ForEachKnightSquare(MakeSquare(f, r), [&](int sq) {
                if (p.m_Squares[sq] == C::kKnight)
                    Emit<White, Mode>(p, SquareFile(sq), SquareRank(sq), f, r, 0, out, n);
                return false;
            });
        }
    }
    // 4. Diagonal rays.
    if (C::DiagonalMovers(p) > 0) {
        const auto& rays = White ? kWhiteDiagonals : kBlackDiagonals;
        for (const auto& ray : rays)
            ScanRay<White, Mode>(p, f, r, f + ray[0], r + ray[1], ray[0], ray[1], C::kDiagonalMover, 0, out, n);
    }
    // 5. Straight rays.
    if (C::StraightMovers(p) > 0) {
        for (const auto& ray : kStraights)
            ScanRay<White, Mode>(p, f, r, f + ray[0], r + ray[1], ray[0], ray[1], C::kStraightMover, 0, out, n);
    }
    return n;
}

enum : unsigned {
    FIND_KING = 1,     // the king is considered first
    FIND_PINNED = 2,   // a pinned attacker is returned flagged rather than passed over
};

// Stops at the first piece that qualifies; a pinned candidate is either
// returned flagged or passed over (ending its ray, since it still shields
// what stands behind it).
template <bool White, unsigned Mode>
bool FindAttacker(const TChessboard& p, int f, int r, uint8_t* attacker)
{
    using C = TColour<White>;
    auto qualifies = [&](int pf, int pr) -> bool {
        uint8_t flags = 0;
        if (IsPinnedForTarget<White>(p, pf, pr, f, r)) {
            if constexpr (!(Mode & FIND_PINNED))
                return false;
            flags = ATTACKER_PINNED;
        }
        *attacker = static_cast<uint8_t>(MakeSquare(pf, pr) | flags);
        return true;
    };
    if constexpr (Mode & FIND_KING) {
        const int kf = C::KingFile(p), kr = C::KingRank(p);
        if (std::abs(kf - f) <= 1 && std::abs(kr - r) <= 1) {
            *attacker = static_cast<uint8_t>(MakeSquare(kf, kr));
            return true;
        }
    }
    if (C::Pawns(p) > 0 && (White ? r >= 2 : r <= 5)) {
        const int pr = r + C::kPawnRankStep;
        if (f > 0 && p.m_Squares[MakeSquare(f - 1, pr)] == C::kPawn && qualifies(f - 1, pr))
            return true;
        if (f < 7 && p.m_Squares[MakeSquare(f + 1, pr)] == C::kPawn && qualifies(f + 1, pr))
            return true;
    }
    if (C::Knights(p) > 0) {
        if (White && p.m_bTrackWhitePieces) {
            const int tracked = C::Knights(p) >= 2 ? 2 : 1;
            for (int i = 0; i < tracked; ++i) {
                const int sq = p.m_WhiteKnightSquares[i];
                if (sq < 64 && IsKnightDistance(sq, f, r) && qualifies(SquareFile(sq), SquareRank(sq)))
                    return true;
            }
        } else {
            if (ForEachKnightSquare(MakeSquare(f, r), [&](int sq) {
                    return p.m_Squares[sq] == C::kKnight && qualifies(SquareFile(sq), SquareRank(sq));
                }))
                return true;
        }
    }
    if (C::DiagonalMovers(p) > 0 &&
        TakeFirstOnRays(p, f, r, White ? kWhiteDiagonals : kBlackDiagonals, C::kDiagonalMover, qualifies))
        return true;
    if (C::StraightMovers(p) > 0 && TakeFirstOnRays(p, f, r, kStraights, C::kStraightMover, qualifies))
        return true;
    return false;
}

constexpr unsigned kFull = LIST_KING | LIST_PINNED | LIST_BATTERIES;

}  // namespace

#define BRENMOOR_ATTACKER_LIST(name, white, mode)                                              \
    uint8_t name(const TChessboard& position, int file, int rank, uint8_t* attackers)     \
    {                                                                                          \
        return ListAttackers<white, mode>(position, file, rank, attackers);                    \
    }

BRENMOOR_ATTACKER_LIST(ListWhiteAttackersOfSquare, true, kFull)
BRENMOOR_ATTACKER_LIST(ListWhiteAttackersExceptKing, true, kFull & ~LIST_KING)
BRENMOOR_ATTACKER_LIST(ListDirectWhiteAttackers, true, kFull & ~LIST_BATTERIES)
BRENMOOR_ATTACKER_LIST(ListDirectWhiteAttackersExceptKing, true, LIST_PINNED)
BRENMOOR_ATTACKER_LIST(ListUnpinnedWhiteAttackers, true, kFull & ~LIST_PINNED)
BRENMOOR_ATTACKER_LIST(ListUnpinnedWhiteAttackersExceptKing, true, LIST_BATTERIES)
BRENMOOR_ATTACKER_LIST(ListDirectUnpinnedWhiteAttackers, true, LIST_KING)
BRENMOOR_ATTACKER_LIST(ListDirectUnpinnedWhiteAttackersExceptKing, true, 0)
BRENMOOR_ATTACKER_LIST(ListBlackAttackersOfSquare, false, kFull)
BRENMOOR_ATTACKER_LIST(ListBlackAttackersExceptKing, false, kFull & ~LIST_KING)
BRENMOOR_ATTACKER_LIST(ListDirectBlackAttackers, false, kFull & ~LIST_BATTERIES)
BRENMOOR_ATTACKER_LIST(ListDirectBlackAttackersExceptKing, false, LIST_PINNED)
BRENMOOR_ATTACKER_LIST(ListUnpinnedBlackAttackers, false, kFull & ~LIST_PINNED)
BRENMOOR_ATTACKER_LIST(ListUnpinnedBlackAttackersExceptKing, false, LIST_BATTERIES)
BRENMOOR_ATTACKER_LIST(ListDirectUnpinnedBlackAttackers, false, LIST_KING)
BRENMOOR_ATTACKER_LIST(ListDirectUnpinnedBlackAttackersExceptKing, false, 0)
#undef BRENMOOR_ATTACKER_LIST

#define BRENMOOR_ATTACKER_FINDER(name, white, mode)                                         \
    bool name(const TChessboard& position, int file, int rank, uint8_t* attacker)      \
    {                                                                                       \
        return FindAttacker<white, mode>(position, file, rank, attacker);                   \
    }

BRENMOOR_ATTACKER_FINDER(FindWhiteAttacker, true, FIND_KING | FIND_PINNED)
BRENMOOR_ATTACKER_FINDER(FindWhiteAttackerExceptKing, true, FIND_PINNED)
BRENMOOR_ATTACKER_FINDER(FindUnpinnedWhiteAttackerExceptKing, true, 0)
BRENMOOR_ATTACKER_FINDER(FindBlackAttacker, false, FIND_KING | FIND_PINNED)
BRENMOOR_ATTACKER_FINDER(FindBlackAttackerExceptKing, false, FIND_PINNED)
BRENMOOR_ATTACKER_FINDER(FindUnpinnedBlackAttacker, false, FIND_KING)
BRENMOOR_ATTACKER_FINDER(FindUnpinnedBlackAttackerExceptKing, false, 0)
#undef BRENMOOR_ATTACKER_FINDER
