#include "engine/predicates/sea_snake_duties.h"

#include <cstdlib>
#include <utility>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/board_services.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/hemmed_pieces.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsBlackKingFree(TChessboard& p) { return CountBlackKingFreeSquaresLifted(p) > 0; }

// Does the piece (code) standing on `from` attack the square, the board
// otherwise as it is?
bool AttacksFrom(TChessboard& p, uint8_t code, int from, int target)
{
    const uint8_t saved = p.m_Squares[from];
    p.m_Squares[from] = code;
    const bool attacks = DoesPieceAttackSquare(p, target, from);
    p.m_Squares[from] = saved;
    return attacks;
}

// The pendulum attacks the square from both of its squares.
bool PendulumHoldsSquare(TChessboard& p, uint8_t code, int now, int other, int target)
{
    if (target == now || target == other)
        return false;
    const uint8_t savedNow = p.m_Squares[now];
    p.m_Squares[now] = 0;
    const bool fromNow = AttacksFrom(p, code, now, target);
    const bool fromOther = AttacksFrom(p, code, other, target);
    p.m_Squares[now] = savedNow;
    return fromNow && fromOther;
}

// Marks the squares the white king may stand on (the king lifted): no
// white piece there, no black man but the pendulum attacks it (the
// pendulum's square emptied), and the pendulum does not hold it from both
// of its squares.
void MarkSafeSquares(TChessboard& p, int now, int other, uint8_t* safe)
{
    const uint8_t code = p.m_Squares[now];
    const int wk = p.WhiteKingSquare();
    p.m_Squares[wk] = 0;
    for (int s = 0; s < 64; ++s) {
        if (safe[s] || IsWhitePiece(p.m_Squares[s]) || s == wk)
            continue;
        if (!IsSeaSnakeSquare(other)) {
            safe[s] = !IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s));
            continue;
        }
        p.m_Squares[now] = 0;
        uint8_t attacker;
        const bool attacked = FindBlackAttacker(p, SquareFile(s), SquareRank(s), &attacker);
        p.m_Squares[now] = code;
        safe[s] = !attacked && !PendulumHoldsSquare(p, code, now, other, s);
    }
    p.m_Squares[wk] = WK;
}

bool KingCanWalkTo(const TChessboard& p, const uint8_t* safe, int target)
{
    uint8_t path[65];
    return FindShortestKingRoute(safe, p.WhiteKingSquare(), target, path) >= 0;
}

// A white piece other than the king and the pawn on `pawn` attacks the
// square (the pawn itself always does).
bool IsCoveredByAnotherWhitePiece(const TChessboard& p, int pawn, int square)
{
    TChessboard copy = p;
    copy.m_bTrackWhitePieces = 0;
    copy.m_Squares[pawn] = 0;
    --copy.m_nWhitePawns;
    uint8_t attacker;
    return FindWhiteAttackerExceptKing(copy, SquareFile(square), SquareRank(square), &attacker);
}

}  // namespace

uint8_t FindPendulumNow(const TChessboard& p, const TSeaSnakeRecord& record)
{
    const uint8_t* r = record.m_Record;
    const uint8_t code = r[SS_PIECE];
    if (code == NoSquare)
        return NoSquare;
    if (IsSeaSnakeSquare(r[SS_PENDULUM_2]) && p.m_Squares[r[SS_PENDULUM_2]] == code)
        return r[SS_PENDULUM_2];
    if (IsSeaSnakeSquare(r[SS_PENDULUM_1]) && p.m_Squares[r[SS_PENDULUM_1]] == code)
        return r[SS_PENDULUM_1];
    return FindTrackedPieceSquare(p, record);
}

bool ListGuardDuties(TChessboard& p, int piece, const TSmallByteSet& freeFigures, TFigureDuties& duties)
{
    duties.clear();
    bool any = false;
    for (int i = 0; i < freeFigures.m_nCount; ++i) {
        const int figure = freeFigures.m_Members[i];
        if (!IsSeaSnakeSquare(figure) || !IsBlackPiece(p.m_Squares[figure]))
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, figure, moves, MAX_MOVES);
        for (int k = 0; k < n; ++k)
            if (moves[k].m_nTo == piece) {
                duties.clear();
                return true;
            }
        for (int k = 0; k < n; ++k) {
            const int t = moves[k].m_nTo;
            if (!DoesPieceAttackSquare(p, t, piece))
                continue;
            uint8_t attackers[MAX_ATTACKERS];
            const int m = ListWhiteAttackersOfSquare(p, SquareFile(t), SquareRank(t), attackers);
            bool alone = true;
            for (int a = 0; a < m; ++a)
                alone = alone && (attackers[a] & ATTACKER_SQUARE_MASK) == piece;
            if (alone) {
                duties[static_cast<uint8_t>(figure)].Add(static_cast<uint8_t>(t));
                any = true;
            }
        }
    }
    return any;
}

bool IsWhitePawnActive(const TChessboard& p, int square, bool* heldByKing)
{
    *heldByKing = false;
    const int f = SquareFile(square), r = SquareRank(square);
    if (r >= 7)
        return false;
    for (int side : {-1, 1})
        if (IsOnBoard(f + side, r + 1) && IsBlackPiece(p.m_Squares[MakeSquare(f + side, r + 1)]))
            return true;
    for (int side : {-1, 1}) {
        if (!IsOnBoard(f + side, r + 1))
            continue;
        const int s = MakeSquare(f + side, r + 1);
        if (KingDistance(s, p.BlackKingSquare()) == 1 && !IsCoveredByAnotherWhitePiece(p, square, s)) {
            *heldByKing = true;
            return false;
        }
    }
    for (int rank = r + 1; rank < 8; ++rank)
        if ((p.m_Squares[MakeSquare(f, rank)] & 0xDF) == BP)
            return false;
    return true;
}

bool DoesRookBlockKingWalk(TChessboard& p, int rook, int now, int other)
{
    if (!IsSeaSnakeSquare(rook) || !IsSeaSnakeSquare(now))
        return false;
    uint8_t safe[64] = {};
    MarkSafeSquares(p, now, other, safe);
    if (KingCanWalkTo(p, safe, now))
        return false;
    TScopedLift lift(p, rook);
    MarkSafeSquares(p, now, other, safe);
    return KingCanWalkTo(p, safe, now);
}

uint8_t FindPinnedRookBlockingKingWalk(TChessboard& p, const TSeaSnakeRecord& record)
{
    const uint8_t* r = record.m_Record;
    if (!IsSeaSnakeSquare(r[SS_PENDULUM_2]) || !IsSeaSnakeSquare(r[SS_PENDULUM_1]) || !p.m_nBlackRooks ||
        IsBlackKingFree(p))
        return NoSquare;
    const int now = FindPendulumNow(p, record);
    if (!IsSeaSnakeSquare(now))
        return NoSquare;
    const int other = now == r[SS_PENDULUM_2] ? r[SS_PENDULUM_1] : r[SS_PENDULUM_2];
    const int bk = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != BR || !IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)))
            continue;
        const int df = Sign(SquareFile(s) - SquareFile(bk)), dr = Sign(SquareRank(s) - SquareRank(bk));
        int f = SquareFile(s) + df, rank = SquareRank(s) + dr;
        while (IsOnBoard(f, rank) && !p.m_Squares[MakeSquare(f, rank)]) {
            f += df;
            rank += dr;
        }
        if (!IsOnBoard(f, rank))
            continue;
        const int m = MakeSquare(f, rank);
        if (!IsWhiteBishopOrQueen(p.m_Squares[m]) || p.m_Squares[m] == WK)
            continue;
        bool qualifies;
        if (p.m_nBlackKingChecker >= 0 && p.m_nBlackKingChecker != m) {
            qualifies = KingDistance(m, bk) > 1;
            if (!qualifies) {
                TScopedLift king(p, bk);
                qualifies = IsSquareAttackedByWhite(p, f, rank);
            }
        } else {
            uint8_t taker;
            qualifies = (KingDistance(m, bk) > 1 || IsSquareAttackedByWhiteEx(p, f, rank)) &&
                        !FindUnpinnedBlackAttackerExceptKing(p, f, rank, &taker);
        }
        if (qualifies && DoesRookBlockKingWalk(p, s, now, other))
            return static_cast<uint8_t>(s);
    }
    return NoSquare;
}

bool ComputeKeeperKingWalk(TChessboard& position, int bishop, int rook, const TSeaSnakeRecord& record,
                           std::vector<TSeaSnakeWalkStep>& walk)
{
    walk.clear();
    const uint8_t* r = record.m_Record;
    if (!IsSeaSnakeSquare(bishop) || !IsSeaSnakeSquare(rook) || position.m_Squares[bishop] != WB ||
        !IsSeaSnakeSquare(r[SS_PENDULUM_2]))
        return false;
    TChessboard* work = &position;
    if (!position.IsWhiteToMove()) {
        work = PassBlackOnCopy(position);
        if (!work)
            return false;
    }
    // The trials edit a copy whose squares alone describe the pieces.
    TChessboard copy = *work;
    copy.m_bTrackWhitePieces = 0;
    TChessboard& p = copy;
    TMove moves[MAX_MOVES];
    int n = GetWhitePieceMoves(p, bishop, moves, MAX_MOVES - 1);
    moves[n++] = MakeMove(bishop, bishop);
    const int now = FindPendulumNow(p, record);
    if (!IsSeaSnakeSquare(now))
        return false;
    const uint8_t code = p.m_Squares[now];
    const int two = r[SS_PENDULUM_2], one = r[SS_PENDULUM_1];
    uint8_t safe[64] = {};
    TSmallByteSet keeper[64];
    for (TSmallByteSet& set : keeper)
        set.Clear();
    int tried = 0;
    const int wk = p.WhiteKingSquare();
    for (int k = 0; k < n; ++k) {
        const int to = moves[k].m_nTo;
        if (to != bishop && p.m_Squares[to])
            continue;
        ++tried;
        p.m_Squares[bishop] = 0;
        p.m_Squares[to] = WB;
        if (!IsSquareAttackedByBlack(p, SquareFile(wk), SquareRank(wk))) {
            p.m_Squares[wk] = 0;
            for (int i = 0; i < 64; ++i) {
                if (IsWhitePiece(p.m_Squares[i]))
                    continue;
                p.m_Squares[now] = 0;
                const bool attacked = IsSquareAttackedByBlack(p, SquareFile(i), SquareRank(i));
                p.m_Squares[now] = code;
                if (attacked)
                    continue;
                if (i != two && i != one && IsSeaSnakeSquare(one) && PendulumHoldsSquare(p, code, now, now == two ? one : two, i))
                    continue;
                const uint8_t held = p.m_Squares[i];
                p.m_Squares[i] = WK;
                p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(i));
                p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(i));
                if (IsBlackPieceFullyPinned(p, SquareFile(rook), SquareRank(rook)) && !IsBlackKingFree(p)) {
                    safe[i] = 1;
                    keeper[i].Add(static_cast<uint8_t>(to));
                }
                p.m_Squares[i] = held;
            }
            p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(wk));
            p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(wk));
            p.m_Squares[wk] = WK;
        }
        p.m_Squares[to] = 0;
        p.m_Squares[bishop] = WB;
    }
    uint8_t path[65];
    const int steps = FindShortestKingRoute(safe, wk, two, path);
    if (steps < 0)
        return false;
    for (int i = 0; i <= steps; ++i) {
        TSeaSnakeWalkStep step;
        step.m_nSquare = path[i];
        step.m_KeeperSquares = keeper[path[i]];
        if (step.m_KeeperSquares.m_nCount >= tried)
            step.m_KeeperSquares.Clear();
        walk.push_back(step);
    }
    return true;
}

bool ComputeGuardDutyMap(TChessboard& p, TSeaSnakeRecord& record, const TSmallByteSet& guards,
                         const TSmallByteSet& answers, TSmallByteSet& stuckPawns, const TSmallByteSet& freeFigures,
                         TGuardDutyMap& duties, std::vector<TSeaSnakeWalkStep>& walk)
{
    const uint8_t rook = FindPinnedRookBlockingKingWalk(p, record);
    walk.clear();
    TGuardDutyMap local;
    int keepers = 0;
    uint8_t keeper = NoSquare;
    const int bk = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || code == WK)
            continue;
        if (SquareRank(s) < 7 && (p.m_Squares[s + 8] & 0xDF) == BP)
            continue;
        if (guards.Contains(static_cast<uint8_t>(s)) || answers.Contains(static_cast<uint8_t>(s)))
            continue;
        if (code == WN) {
            const int df = std::abs(SquareFile(s) - SquareFile(bk)), dr = std::abs(SquareRank(s) - SquareRank(bk));
            if (!(KingDistance(s, bk) > 3 || (df == 3 && dr == 3)))
                continue;
        }
        // A pawn is judged by its own rules below.
        if (code != WP && IsWhitePieceHemmedIn(p, s))
            continue;
        TFigureDuties map;
        if (code != WP) {
            if (!ListGuardDuties(p, s, freeFigures, map)) {
                if (rook == NoSquare || !ComputeKeeperKingWalk(p, s, rook, record, walk))
                    return false;
                ++keepers;
                keeper = static_cast<uint8_t>(s);
            }
            if (!map.empty())
                local[static_cast<uint8_t>(s)] = map;
            continue;
        }
        bool held = false;
        if (IsWhitePawnActive(p, s, &held)) {
            if (!ListGuardDuties(p, s, freeFigures, map))
                return false;
            if (!map.empty())
                local[static_cast<uint8_t>(s)] = map;
        } else if (!held) {
            stuckPawns.Add(static_cast<uint8_t>(s));
        }
    }
    duties = local;
    if (keepers > 1) {
        walk.clear();
        return false;
    }
    if (keepers == 1) {
        record.m_Record[SS_PINNED_ROOK] = rook;
        record.m_Record[SS_PIN_KEEPER] = keeper;
    } else {
        walk.clear();
    }
    return true;
}
