#include "engine/black/blocked_figure_release.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsOnBoardEmpty(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && p.m_Squares[MakeSquare(file, rank)] == 0;
}

bool HoldsNoBlackPiece(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && !IsBlackPiece(p.m_Squares[MakeSquare(file, rank)]);
}

bool IsMobile(const TChessboard& p, int square) { return CountFreeWays(p, square) >= 2; }

bool IsFigureLine(uint8_t code, int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return ((code & KIND_BISHOP) && df == dr) || ((code & KIND_ROOK) && (df == 0 || dr == 0));
}

bool IsClearBetween(const TChessboard& p, int a, int b)
{
    const int sf = Sign(SquareFile(b) - SquareFile(a)), sr = Sign(SquareRank(b) - SquareRank(a));
    for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// A listed figure followed away from its start square: the move off its
// line (farther from it than from) opens the way.
int RateFollowedFigure(const TChessboard& p, int c, uint8_t code, int from, int to)
{
    const int ff = std::abs(SquareFile(from) - SquareFile(c)), fr = std::abs(SquareRank(from) - SquareRank(c));
    const bool farther = std::abs(SquareFile(to) - SquareFile(c)) > ff || std::abs(SquareRank(to) - SquareRank(c)) > fr;
    const bool diagonal = (code & KIND_BISHOP) && ff == fr && ff > 0;
    const bool straight = (code & KIND_ROOK) && (ff == 0 || fr == 0) && from != c;
    if ((diagonal || straight) && IsClearBetween(p, c, from) && farther)
        return 2;
    return 0;
}

// A listed figure on its start square s.
int RateFigureOnStart(const TChessboard& p, int s, uint8_t code, int from, int to, bool follow)
{
    const int d = KingDistance(from, s);
    if (d == 1 && IsFigureLine(code, s, from)) {
        const int bf = 2 * SquareFile(from) - SquareFile(s), br = 2 * SquareRank(from) - SquareRank(s);
        return HoldsNoBlackPiece(p, bf, br) ? 2 : 1;
    }
    if (follow && d == 2 && IsFigureLine(code, s, from)) {
        const int middle = (from + s) / 2;
        if (p.m_Squares[middle] == 0 && to != middle)
            return 2;
    }
    return 0;
}

bool IsInFirst(const uint8_t* list, int count, int square)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == square)
            return true;
    return false;
}

}  // namespace

int CountFreeWays(const TChessboard& p, int square)
{
    const uint8_t code = p.m_Squares[square];
    const int kind = PieceKind(code), f = SquareFile(square), r = SquareRank(square);
    if (!IsBlackPiece(code))
        return 0;
    int ways = 0;
    if (kind == KIND_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.m_nCount && ways < 2; ++i)
            ways += !IsBlackPiece(p.m_Squares[square + jumps.m_Offsets[i]]);
        return ways;
    }
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return 0;
    for (int df = -1; df <= 1 && ways < 2; ++df)
        for (int dr = -1; dr <= 1 && ways < 2; ++dr) {
            const bool diagonal = df && dr;
            if ((!df && !dr) || (diagonal && !(kind & KIND_BISHOP)) || (!diagonal && !(kind & KIND_ROOK)))
                continue;
            ways += IsOnBoardEmpty(p, f + df, r + dr) && IsOnBoardEmpty(p, f + 2 * df, r + 2 * dr);
        }
    return ways;
}

int RateBlockedFigureRelease(const TChessboard& p, int from, int to)
{
    const TSearchData* data = SearchDataOf(p);
    const bool follow = data->m_BlockedState.m_bRelaxed != 0;
    for (int i = 0; i < data->m_nBlockedFigures; ++i) {
        const int s = data->m_BlockedFigureSquares[i];
        const int c = follow ? p.m_BlockedSquares[i] : s;
        if (c >= 64 || s >= 64 || c == from)
            continue;
        const uint8_t code = p.m_Squares[c];
        if (!IsBlackPiece(code) || CountFreeWays(p, c) == 2)
            continue;
        int rate = 0;
        if (PieceKind(code) == KIND_KNIGHT) {
            const int df = std::abs(SquareFile(from) - SquareFile(s)), dr = std::abs(SquareRank(from) - SquareRank(s));
            rate = df * dr == 2 ? 2 : 0;
        } else if (follow && c != s) {
            rate = KingDistance(from, s) > 2 ? 0 : RateFollowedFigure(p, c, code, from, to);
        } else {
            rate = RateFigureOnStart(p, s, code, from, to, follow);
        }
        if (rate)
            return rate;
    }
    return 0;
}

int RateBlackFigureFreedByVacatedSquare(const TChessboard& p, int vacated, int to)
{
    const TSearchData* data = SearchDataOf(p);
    const TSmallByteSet& candidates = data->m_BlockedState.m_Candidates;
    const int listed = data->m_nBlockedFigures;
    if (candidates.m_nCount <= listed)
        return 0;
    const bool follow = data->m_bBlockedFiguresFromChain != 0;
    const TChessboard* root = data->m_pRootBoard;
    const int cf = SquareFile(vacated), cr = SquareRank(vacated);
    for (int c = 0; c < candidates.m_nCount; ++c) {
        const int h = candidates.m_Members[c];
        if (IsInFirst(data->m_BlockedFigureSquares, listed, h))
            continue;
        if (follow && (h >= 64 || !root || p.m_Squares[h] != root->m_Squares[h] || !IsSquareUntouchedSinceRoot(p, h)))
            continue;
        if (h >= 64 || h == vacated || !IsBlackPiece(p.m_Squares[h]) || IsMobile(p, h))
            continue;
        const int kind = PieceKind(p.m_Squares[h]);
        const int hf = SquareFile(h), hr = SquareRank(h);
        const int df = std::abs(hf - cf), dr = std::abs(hr - cr);
        const bool straight = hf == cf || hr == cr, diagonal = df == dr;
        if (KingDistance(h, vacated) == 1) {
            // The figure steps onto the vacated square; beyond it, out.
            if (kind == KIND_QUEEN || (kind == KIND_ROOK && straight) || (kind == KIND_BISHOP && diagonal))
                return HoldsNoBlackPiece(p, 2 * cf - hf, 2 * cr - hr) ? 2 : 1;
        }
        if (follow && KingDistance(h, vacated) == 2) {
            const int middle = (h + vacated) / 2;
            const bool open = p.m_Squares[middle] == 0 && middle != to;
            if (open && (kind & KIND_BISHOP) && diagonal)
                return 2;
            if (open && (kind & KIND_ROOK) && straight)
                return 2;
        }
        if (kind == KIND_KNIGHT && df * dr == 2)
            return 2;
    }
    return 0;
}

bool IsBlockedBlackFigureFreedOnBoard(const TChessboard& p, int /*from*/, int target)
{
    const TSearchData* data = SearchDataOf(p);
    const int tf = SquareFile(target), tr = SquareRank(target);
    for (int i = 0; i < data->m_nBlockedFigures; ++i) {
        const int start = data->m_BlockedFigureSquares[i], q = p.m_BlockedSquares[i];
        if (q >= 64 || q == target || IsMobile(p, q) || start >= 64 || KingDistance(start, target) > 2)
            continue;
        const int kind = PieceKind(p.m_Squares[q]);
        const int qf = SquareFile(q), qr = SquareRank(q);
        const int u = std::abs(tf - qf), t = std::abs(tr - qr);
        if (kind == KIND_KNIGHT) {
            if (u * t == 2)
                return true;
            continue;
        }
        if (kind == KIND_PAWN) {
            if (u == 0 && tr == qr - 1)
                return true;
            continue;
        }
        const bool diagonal = u == t, straight = u == 0 || t == 0;
        if (kind == KIND_BISHOP ? !diagonal : kind == KIND_ROOK ? !straight : !(diagonal || straight))
            continue;
        const int sf = Sign(tf - qf), sr = Sign(tr - qr);
        bool clear = true;
        for (int f = qf + sf, r = qr + sr; MakeSquare(f, r) != target && clear; f += sf, r += sr)
            clear = p.m_Squares[MakeSquare(f, r)] == 0;
        if (!clear)
            continue;
        if (HoldsNoBlackPiece(p, tf + sf, tr + sr))
            return true;
        // The way straight on is shut: a free square next to target.
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if ((df || dr) && HoldsNoBlackPiece(p, tf + df, tr + dr) && MakeSquare(tf + df, tr + dr) != q)
                    return true;
    }
    return false;
}

bool IsListedBlockedFigureSquare(const TChessboard& p, int square)
{
    if (!(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    return IsInFirst(p.m_BlockedSquares, SearchDataOf(p)->m_nBlockedFigures, square);
}

bool HasBlackPawnNearKingLostProtection(const TChessboard& p)
{
    if (!p.m_pParent)
        return false;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int f = kf - 3; f <= kf + 3; ++f)
        for (int r = kr - 3; r <= kr + 3; ++r) {
            if (!IsOnBoard(f, r) || p.m_Squares[MakeSquare(f, r)] != BP)
                continue;
            if (!IsSquareAttackedByBlack(p, f, r) && IsSquareAttackedByBlack(*p.m_pParent, f, r))
                return true;
        }
    return false;
}
