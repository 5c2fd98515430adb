#include "engine/black/white_guard_moves.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/black/white_piece_safety.h"
#include "engine/predicates/king_zone_reach.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/white_attacking_moves.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The squares strictly between a and b (on one line) are empty; the
// vacated square counts as empty.
bool IsClearBetween(const TChessboard& p, int a, int b, int vacated = -1)
{
    const int sf = Sign(SquareFile(b) - SquareFile(a)), sr = Sign(SquareRank(b) - SquareRank(a));
    for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (s != vacated && p.m_Squares[s] != 0)
            return false;
    }
    return true;
}

bool IsDiagonalTo(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}
bool IsStraightTo(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

// The line piece (straight, diagonal or both) moves from `from` along its
// lines (stopping on the first piece, taken when Black) to a square from
// which it sees u.
bool LinePieceGuards(const TChessboard& p, int from, int u, bool straight, bool diagonal)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool isDiagonal = df && dr;
            if ((!df && !dr) || (isDiagonal ? !diagonal : !straight))
                continue;
            for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int to = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[to];
                if (IsWhitePiece(code))
                    break;
                if (to != u && IsWhiteMoveSafeFromPin(p, from, to) &&
                    ((diagonal && IsDiagonalTo(to, u)) || (straight && IsStraightTo(to, u))) &&
                    IsClearBetween(p, to, u, from))
                    return true;
                if (code != 0)
                    break;
            }
        }
    return false;
}

bool RookGuards(const TChessboard& p, int from, int u)
{
    if (IsStraightTo(from, u)) {
        // Already on the line: only taking a single Black blocker helps.
        const int sf = Sign(SquareFile(u) - SquareFile(from)), sr = Sign(SquareRank(u) - SquareRank(from));
        int blocker = -1, count = 0;
        for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; MakeSquare(f, r) != u; f += sf, r += sr)
            if (p.m_Squares[MakeSquare(f, r)] != 0) {
                ++count;
                blocker = MakeSquare(f, r);
            }
        return count == 1 && IsBlackPiece(p.m_Squares[blocker]) && IsWhiteMoveSafeFromPin(p, from, blocker);
    }
    for (const int corner : {MakeSquare(SquareFile(from), SquareRank(u)), MakeSquare(SquareFile(u), SquareRank(from))}) {
        if (IsWhitePiece(p.m_Squares[corner]) || !IsClearBetween(p, from, corner) || !IsClearBetween(p, corner, u))
            continue;
        if (IsWhiteMoveSafeFromPin(p, from, corner))
            return true;
    }
    return false;
}

bool PawnGuards(const TChessboard& p, int from, int u)
{
    const int f = SquareFile(from), r = SquareRank(from);
    auto attacksFrom = [&](int d) {
        return SquareRank(u) == SquareRank(d) + 1 && std::abs(SquareFile(u) - SquareFile(d)) == 1;
    };
    auto promotes = [&](int d) {
        return IsMovePathClearWithVacatedSquare(p, f, r, SquareFile(d), SquareRank(d), SquareFile(u), SquareRank(u));
    };
    auto tryTo = [&](int d) {
        if (!IsWhiteMoveSafeFromPin(p, from, d))
            return false;
        return SquareRank(d) == 7 ? promotes(d) : attacksFrom(d);
    };
    if (r == 7)
        return false;
    const int ahead = from + 8;
    if (p.m_Squares[ahead] == 0 && ahead != u) {
        if (tryTo(ahead))
            return true;
        if (r == 1 && p.m_Squares[ahead + 8] == 0 && ahead + 8 != u && tryTo(ahead + 8))
            return true;
    }
    for (int df : {-1, 1}) {
        if (!IsOnBoard(f + df, r + 1))
            continue;
        const int d = MakeSquare(f + df, r + 1);
        if (d != u && IsBlackPiece(p.m_Squares[d]) && tryTo(d))
            return true;
    }
    return false;
}

bool KnightGuards(const TChessboard& p, int from, int u)
{
    const TKnightJumps& jumps = KnightJumpTable[from];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int to = from + jumps.m_Offsets[i];
        const int df = std::abs(SquareFile(to) - SquareFile(u)), dr = std::abs(SquareRank(to) - SquareRank(u));
        if (!IsWhitePiece(p.m_Squares[to]) && df * dr == 2 && IsWhiteMoveSafeFromPin(p, from, to))
            return true;
    }
    return false;
}

// Castling puts the rook on f1 (or d1): it guards u on its file or on the
// first rank, the king's square counted empty.
bool CastlingGuards(const TChessboard& p, int u)
{
    const int e1 = 4;
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (p.WhiteKingSquare() != e1 || p.m_nWhiteKingChecker >= 0 || !root || root->m_Squares[e1] != WK ||
        !IsSquareUntouchedSinceRoot(p, e1))
        return false;
    struct TSide {
        int m_nRook, m_nLanding, m_nKingTo;
    };
    for (const TSide side : {TSide{7, 5, 6}, TSide{0, 3, 2}}) {
        if (SquareRank(u) != 0 && SquareFile(u) != SquareFile(side.m_nLanding))
            continue;
        if (p.m_Squares[side.m_nRook] != WR || root->m_Squares[side.m_nRook] != WR ||
            !IsSquareUntouchedSinceRoot(p, side.m_nRook) || !IsClearBetween(p, e1, side.m_nRook))
            continue;
        if (IsSquareAttackedByBlack(p, SquareFile(side.m_nLanding), 0) ||
            IsSquareAttackedByBlack(p, SquareFile(side.m_nKingTo), 0))
            continue;
        if (u == side.m_nLanding || (IsStraightTo(side.m_nLanding, u) && IsClearBetween(p, side.m_nLanding, u, e1)))
            return true;
    }
    return false;
}

bool KingGuards(TChessboard& p, int from, int u)
{
    if (KingDistance(from, u) == 2) {
        int common[8];
        const int n = ListCommonNeighbourSquares(from, u, common);
        p.m_Squares[from] = 0;
        bool found = false;
        for (int i = 0; i < n && !found; ++i)
            found = !IsWhitePiece(p.m_Squares[common[i]]) &&
                    !IsSquareAttackedByBlack(p, SquareFile(common[i]), SquareRank(common[i]));
        p.m_Squares[from] = WK;
        if (found)
            return true;
    }
    return CastlingGuards(p, u);
}

// The piece on from stands between u and a White line piece of that line
// (a pawn or knight on any line, a bishop on a file or rank, a rook on a
// diagonal) and may leave the line.
bool Uncovers(TChessboard& p, int from, int u)
{
    const uint8_t code = p.m_Squares[from];
    const int kind = PieceKind(code);
    const bool diagonal = IsDiagonalTo(u, from), straight = IsStraightTo(u, from);
    if (!(diagonal || straight) || !IsClearBetween(p, u, from))
        return false;
    if (kind == KIND_QUEEN || kind == KIND_KING || (kind == KIND_BISHOP && diagonal) || (kind == KIND_ROOK && straight))
        return false;
    const int sf = Sign(SquareFile(from) - SquareFile(u)), sr = Sign(SquareRank(from) - SquareRank(u));
    int f = SquareFile(from) + sf, r = SquareRank(from) + sr;
    while (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == 0) {
        f += sf;
        r += sr;
    }
    const uint8_t mask = diagonal ? 0x44 : 0x48;
    if (!IsOnBoard(f, r) || (p.m_Squares[MakeSquare(f, r)] & mask) != mask)
        return false;
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, from, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        const bool staysOnLine = (SquareFile(to) - SquareFile(u)) * sr == (SquareRank(to) - SquareRank(u)) * sf;
        if (!staysOnLine && IsWhiteMoveSafeFromPin(p, from, to))
            return true;
    }
    return false;
}

}  // namespace

bool CanWhiteMoveGuardSquareEx(TChessboard& p, int file, int rank, const void* /*unused*/)
{
    const int u = MakeSquare(file, rank);
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || s == u)
            continue;
        const int kind = PieceKind(code);
        // 1. Pieces a pin holds still.
        if (kind != KIND_KING && !(kind == KIND_PAWN && IsWhitePawnFreeOfPinTest(p, s)) &&
            IsWhitePiecePinned(p, SquareFile(s), SquareRank(s)))
            continue;
        // 2. In check only legal moves count.
        if (inCheck) {
            TMove moves[MAX_MOVES];
            int n = GetWhitePieceMoves(p, s, moves, MAX_MOVES);
            n = FilterLegalWhiteMoves(p, moves, n);
            for (int i = 0; i < n; ++i)
                if (DoesWhiteMoveAttackSquare(p, moves[i], u))
                    return true;
            continue;
        }
        // 3. A new guard by the piece itself, or a line it uncovers.
        const bool guardsNow = DoesPieceAttackSquare(p, u, s);
        bool guards = false;
        switch (kind) {
        case KIND_PAWN: guards = !guardsNow && PawnGuards(p, s, u); break;
        case KIND_KNIGHT: guards = !guardsNow && KnightGuards(p, s, u); break;
        case KIND_BISHOP: guards = !guardsNow && LinePieceGuards(p, s, u, false, true); break;
        case KIND_ROOK: guards = !guardsNow && RookGuards(p, s, u); break;
        case KIND_QUEEN: guards = !guardsNow && LinePieceGuards(p, s, u, true, true); break;
        case KIND_KING: guards = KingGuards(p, s, u); break;
        default: break;
        }
        if (guards || Uncovers(p, s, u))
            return true;
    }
    return false;
}
