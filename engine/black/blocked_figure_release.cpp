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

// The figure has two or more ways out: line directions whose first two
// squares are empty, or knight squares without a Black piece. Other kinds
// are never mobile.
bool IsMobile(const TChessboard& p, int square)
{
    const uint8_t code = p.m_Squares[square];
    const int kind = PieceKind(code), f = SquareFile(square), r = SquareRank(square);
    int ways = 0;
    if (kind == KIND_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.m_nCount && ways < 2; ++i)
            ways += !IsBlackPiece(p.m_Squares[square + jumps.m_Offsets[i]]);
        return ways >= 2;
    }
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool diagonal = df && dr;
            if ((!df && !dr) || (diagonal && !(kind & KIND_BISHOP)) || (!diagonal && !(kind & KIND_ROOK)))
                continue;
            ways += IsOnBoardEmpty(p, f + df, r + dr) && IsOnBoardEmpty(p, f + 2 * df, r + 2 * dr);
        }
    return ways >= 2;
}

bool IsInFirst(const uint8_t* list, int count, int square)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == square)
            return true;
    return false;
}

}  // namespace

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
