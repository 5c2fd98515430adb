#include "engine/predicates/promotion_race.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/runtime/search_data.h"

namespace {

inline int SignOr1(int v) { return v < 0 ? -1 : 1; }

bool InPath(const uint8_t* path, int length, int s)
{
    for (int i = 0; i < length; ++i)
        if (path[i] == s)
            return true;
    return false;
}

// Black cannot take a new piece on P (the pawn's square counted empty).
bool PromotionSquareSafe(TChessboard& p, int pawn, int promotion)
{
    const int pf = SquareFile(promotion), pr = SquareRank(promotion);
    const uint8_t saved = p.m_Squares[pawn];
    p.m_Squares[pawn] = 0;
    bool safe;
    const bool checkedElsewhere = p.m_nBlackKingChecker >= 0 && p.m_nBlackKingChecker != promotion;
    if (checkedElsewhere) {
        safe = KingDistance(p.BlackKingSquare(), promotion) != 1 ||
               IsSquareAttackedWithVacatedSquare(p, pf, pr, p.BlackKingSquare());
    } else {
        uint8_t attacker;
        safe = (KingDistance(p.BlackKingSquare(), promotion) != 1 || IsSquareAttackedByWhiteEx(p, pf, pr)) &&
               !FindUnpinnedBlackAttackerExceptKing(p, pf, pr, &attacker);
    }
    p.m_Squares[pawn] = saved;
    return safe;
}

bool WhiteToMovePromotes(TChessboard& p)
{
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    for (int s = 48; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s);
        int targets[3];
        const int count = ListWhitePromotionTargets(p, s, targets);
        for (int i = 0; i < count; ++i) {
            const int t = targets[i];
            const bool push = t == s + 8;
            if (inCheck && (push || p.m_nWhiteKingChecker != t))
                continue;
            if (!IsWhiteMoveSafeFromPin(p, s, t))
                continue;
            if (PromotionSquareSafe(p, s, t))
                return true;
            if (!push && CanWhitePawnCaptureOn(p, SquareFile(t), 7)) {
                uint8_t attackers[MAX_ATTACKERS];
                const int beside = MakeSquare(f + 2 * (SquareFile(t) - f), 6);
                const uint8_t saved = IsOnBoard(f + 2 * (SquareFile(t) - f), 6) ? p.m_Squares[beside] : 0;
                if (saved)
                    p.m_Squares[beside] = 0;
                const int n = ScanUnpinnedAttackersWithBatteries(p, t, false, attackers);
                if (saved)
                    p.m_Squares[beside] = saved;
                if (n <= 1)
                    return true;
            }
        }
    }
    if (inCheck)
        return HasUnstoppableWhitePawn(p);
    if (p.m_nMoves <= 1)
        return false;
    for (int s = 40; s < 48; ++s)
        if (p.m_Squares[s] == WP && CanWhitePawnStepToSeventhSafely(p, s))
            return true;
    return false;
}

}  // namespace

bool CanWhitePawnStepToSeventhSafely(TChessboard& p, int s)
{
    const int f = SquareFile(s);
    const int targets[3] = {f > 0 ? s + 7 : -1, f < 7 ? s + 9 : -1, s + 8};
    for (int i = 0; i < 3; ++i) {
        const int t = targets[i];
        if (t < 0 || (i < 2 ? !IsBlackPiece(p.m_Squares[t]) : p.m_Squares[t] != 0) || p.m_Squares[t + 8] != 0)
            continue;
        if (IsSquareAttackedByBlack(p, SquareFile(t), SquareRank(t)))
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = MakeMove(s, t);
        if (!MakeWhiteMove(*next, &move))
            continue;
        const int promotion = t + 8;
        if (!IsSquareAttackedByBlack(*next, SquareFile(promotion), 7) &&
            !CanBlackAttackSquareNextMove(*next, SquareFile(promotion), 7) && !HasBlackCheckingMove(*next))
            return true;
    }
    return false;
}

bool CanWhiteForcePromotion(TChessboard& p)
{
    if (p.m_nWhitePawns == 0)
        return false;
    if (p.IsWhiteToMove())
        return WhiteToMovePromotes(p);
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    bool played = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*next, &moves[i], 0);
        if (!made)
            continue;
        if (made & 0x80)
            return false;
        played = true;
        if (!CanWhiteForcePromotion(*next))
            return false;
    }
    return played;
}

uint8_t FindKingWalk(const TChessboard& p, int f, int r, int tf, int tr, const uint8_t* mask, uint8_t* path, int depth,
                     const TKingStepMap* steps, uint8_t best)
{
    const int current = MakeSquare(f, r);
    path[depth] = static_cast<uint8_t>(current);
    const int length = depth + 1;
    if (f == tf && r == tr)
        return static_cast<uint8_t>(length);
    const bool auxiliary = p.m_pSearchData && SearchDataOf(p)->m_bAuxiliaryRun;
    if (length > p.m_nMoves / 2 + 1 && !auxiliary)
        return NoSquare;
    const TSmallByteSet* entry = nullptr;
    TSmallByteSet allowed;
    if (steps) {
        std::shared_lock lock(steps->m_Lock);
        auto found = steps->m_Steps.find(static_cast<uint8_t>(current));
        if (found != steps->m_Steps.end()) {
            allowed = found->second;
            entry = &allowed;
        }
    }
    // A long path that a neighbour pair could shorten is no shortest walk.
    if (length >= 12)
        for (int i = 0; i < length; ++i)
            for (int j = i + 2; j < length; ++j)
                if (KingDistance(path[i], path[j]) == 1) {
                    bool counts = true;
                    if (steps) {
                        std::shared_lock lock(steps->m_Lock);
                        counts = steps->m_Steps.find(path[i]) == steps->m_Steps.end();
                    }
                    if (counts)
                        return NoSquare;
                }
    const int sf = SignOr1(tf - f), sr = SignOr1(tr - r);
    int order[8][2];
    if (f != tf) {
        const int o[8][2] = {{sf, sr}, {sf, 0}, {sf, -sr}, {0, sr}, {0, -sr}, {-sf, sr}, {-sf, 0}, {-sf, -sr}};
        std::memcpy(order, o, sizeof order);
    } else {
        const int o[8][2] = {{1, sr}, {0, sr}, {-1, sr}, {1, 0}, {-1, 0}, {1, -sr}, {0, -sr}, {-1, -sr}};
        std::memcpy(order, o, sizeof order);
    }
    uint8_t bestPath[64];
    bool improved = false;
    for (const auto& d : order) {
        const int nf = f + d[0], nr = r + d[1];
        if (!IsOnBoard(nf, nr))
            continue;
        const int n = MakeSquare(nf, nr);
        if (best != NoSquare && length + KingDistance(n, MakeSquare(tf, tr)) > best)
            continue;
        if (entry && !entry->Contains(static_cast<uint8_t>(n)))
            continue;
        if (mask[n] == 0)
            continue;
        if (mask[n] == 255) {
            bool open = true;
            for (int side : {-1, 1}) {
                const int pf = nf + side;
                if (nr < 7 && pf >= 0 && pf <= 7 && (p.m_Squares[MakeSquare(pf, nr + 1)] & 0xDF) == BP &&
                    !InPath(path, length, MakeSquare(pf, nr + 1)))
                    open = false;
            }
            if (!open)
                continue;
        }
        if (InPath(path, length, n))
            continue;
        const uint8_t found = FindKingWalk(p, nf, nr, tf, tr, mask, path, length, steps, best);
        if (found != NoSquare && (best == NoSquare || found < best)) {
            best = found;
            std::memcpy(bestPath, path, found);
            improved = true;
        }
    }
    if (improved)
        std::memcpy(path, bestPath, best);
    else
        path[depth] = static_cast<uint8_t>(current);
    return improved ? best : NoSquare;
}

bool CanWhiteWinPieceOn(TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const int wk = p.WhiteKingSquare();
    // 1. The king takes a piece nothing guards.
    if (KingDistance(wk, s) == 1) {
        p.m_Squares[wk] = 0;
        const bool guarded = IsSquareAttackedByBlack(p, file, rank);
        p.m_Squares[wk] = WK;
        if (!guarded)
            return true;
    }
    // 2. In check from elsewhere nothing is won.
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != s)
        return false;
    // 3. The attackers, with the en-passant takers of a pawn that just came.
    uint8_t attackers[MAX_ATTACKERS + 2];
    int n = ScanDirectUnpinnedAttackers(p, s, true, false, attackers);
    if (p.m_Squares[s] == BP && rank == 4 && p.m_LastMove.m_nTo == s && p.m_LastMove.m_nFrom == s + 16)
        for (int side : {-1, 1}) {
            const int f = file + side;
            if (f >= 0 && f <= 7 && p.m_Squares[MakeSquare(f, 4)] == WP &&
                !IsWhiteMoveExposingKing(p, MakeMove(MakeSquare(f, 4), s + 8)))
                attackers[n++] = static_cast<uint8_t>(MakeSquare(f, 4));
        }
    // 4. En-passant captures.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const int a = attackers[i];
        if (SquareRank(a) != rank || p.m_Squares[a] != WP) {
            attackers[kept++] = static_cast<uint8_t>(a);
            continue;
        }
        const TMove ep = MakeMove(a, s + 8);
        if (IsWhiteMoveExposingKing(p, ep))
            continue;
        const bool discovers = DoesMoveDiscoverCheck(p, ep);
        p.m_Squares[a] = 0;
        const uint8_t victim = p.m_Squares[s];
        p.m_Squares[s] = 0;
        uint8_t taker;
        bool wins = false;
        if (discovers || !FindUnpinnedBlackAttackerExceptKing(p, file, rank + 1, &taker)) {
            if (KingDistance(p.BlackKingSquare(), s + 8) != 1) {
                wins = true;
            } else {
                wins = IsSquareAttackedWithVacatedSquare(p, file, rank + 1, p.BlackKingSquare());
            }
        }
        p.m_Squares[s] = victim;
        p.m_Squares[a] = WP;
        if (wins)
            return true;
    }
    n = kept;
    // 5. and 6. The other captures.
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int i = 0; i < n; ++i) {
        const int a = attackers[i];
        bool wins = false;
        const TMove capture = MakeMove(a, s);
        if (p.m_Squares[a] == WP && SquareFile(a) != file && p.m_Squares[s] == 0 && DoesMoveDiscoverCheck(p, capture))
            wins = true;
        if (!wins) {
            const int af = SquareFile(a), ar = SquareRank(a);
            const int df = af - kf, dr = ar - kr;
            const bool straight = df == 0 || dr == 0;
            const bool diagonal = std::abs(df) == std::abs(dr);
            if (straight || diagonal) {
                const int stepF = (df > 0) - (df < 0), stepR = (dr > 0) - (dr < 0);
                bool clear = true;
                for (int x = kf + stepF, y = kr + stepR; MakeSquare(x, y) != a; x += stepF, y += stepR)
                    clear = clear && p.m_Squares[MakeSquare(x, y)] == 0;
                int x = af + stepF, y = ar + stepR;
                while (IsOnBoard(x, y) && p.m_Squares[MakeSquare(x, y)] == 0) {
                    x += stepF;
                    y += stepR;
                }
                const uint8_t beyond = IsOnBoard(x, y) ? p.m_Squares[MakeSquare(x, y)] : 0;
                const bool battery = straight ? IsWhiteRookOrQueen(beyond) : IsWhiteBishopOrQueen(beyond);
                const int sdf = file - kf, sdr = rank - kr;
                const bool staysOnLine = (stepF * sdr == stepR * sdf) && (sdf * stepF >= 0) && (sdr * stepR >= 0);
                wins = clear && battery && !staysOnLine;
            }
        }
        if (!wins) {
            const uint8_t saved = p.m_Squares[a];
            p.m_Squares[a] = 0;
            uint8_t taker;
            wins = !FindUnpinnedBlackAttackerExceptKing(p, file, rank, &taker);
            p.m_Squares[a] = saved;
        }
        if (!wins)
            continue;
        if (n > 1 || KingDistance(p.BlackKingSquare(), s) != 1)
            return true;
        uint8_t all[MAX_ATTACKERS];
        if (ScanUnpinnedAttackersWithBatteries(p, s, true, all) > 1)
            return true;
    }
    return false;
}
