#include "engine/predicates/blocked_figure_tests.h"

#include <cstdlib>

#include "board/pins.h"
#include "board/square_moves.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The search data of a position that belongs to a search, or null.
const TSearchData* BlockedListOf(const TChessboard& p)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return nullptr;
    return SearchDataOf(p);
}

int ListedCount(const TSearchData& sd) { return sd.m_nBlockedFigures < 8 ? sd.m_nBlockedFigures : 8; }

// The figure on the square has a black man or the edge on every square of
// its first step.
bool IsHemmedInOnSquare(const TChessboard& p, int square)
{
    return AreFirstStepsShut(square, PieceKind(p.m_Squares[square]), [&](int f, int r, int, int) {
        return IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
    });
}

// The last move's target is next to the root square w on a line the figure
// standing there moves along.
bool IsNextToFigureOnItsLine(const TChessboard& p, int target, int w)
{
    if (w >= 64 || KingDistance(target, w) != 1)
        return false;
    const uint8_t kind = PieceKind(p.m_Squares[w]);
    const bool diagonal = SquareFile(target) != SquareFile(w) && SquareRank(target) != SquareRank(w);
    return (kind == KIND_QUEEN) || (kind == KIND_ROOK && !diagonal) || (kind == KIND_BISHOP && diagonal);
}

// The piece on s may move along the line to t: not pinned, or t on the line
// through its king and s.
bool MayMoveAlongLine(const TChessboard& p, int s, int t)
{
    return IsWhitePiece(p.m_Squares[s]) ? IsWhiteMoveSafeFromPin(p, s, t) : IsBlackMoveSafeFromPin(p, s, t);
}

// The line piece on s sees d along one of its own lines.
bool SeesAlongOwnLine(uint8_t kind, int s, int d)
{
    const int df = std::abs(SquareFile(d) - SquareFile(s)), dr = std::abs(SquareRank(d) - SquareRank(s));
    if (s == d)
        return false;
    return ((kind & KIND_ROOK) && (df == 0 || dr == 0)) || ((kind & KIND_BISHOP) && df == dr);
}

// Walks the line piece on s towards d and beyond.
bool CanWalkOut(const TChessboard& p, const TSearchData& sd, int s, int w, int d)
{
    const uint8_t piece = p.m_Squares[s];
    if (!SeesAlongOwnLine(PieceKind(piece), s, d))
        return false;
    if (!IsBlackMoveSafeFromPin(p, s, d))
        return false;
    const int df = Sign(SquareFile(d) - SquareFile(s)), dr = Sign(SquareRank(d) - SquareRank(s));
    int remembered = -1;
    for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const int q = MakeSquare(f, r);
        const uint8_t code = p.m_Squares[q];
        if (IsBlackPiece(code))
            break;
        if (!sd.m_BlockedState.m_bRelaxed)
            return true;
        const int away = w < 64 ? KingDistance(q, w) : 2;
        if (away > 1)
            return true;
        if (away == 1)
            remembered = q;
        if (code)
            break;
    }
    return remembered >= 0 && CanFigureGoFurther(p, w, remembered, piece, df, dr);
}

}  // namespace

bool AreBlockedFiguresStillBlocked(TChessboard& p)
{
    // 1. A list to test.
    const TSearchData* sd = BlockedListOf(p);
    if (!sd || sd->m_nBlockedFigures == 0)
        return false;
    const int n = ListedCount(*sd);
    // 2. The last move closed a line next to one of the figures.
    bool next = false;
    for (int i = 0; i < n && !next; ++i)
        next = IsNextToFigureOnItsLine(p, p.m_LastMove.m_nTo, sd->m_BlockedFigureSquares2[i]);
    if (!next)
        return false;
    // 3. Every figure still on its root square.
    for (int i = 0; i < n; ++i) {
        const uint8_t w = sd->m_BlockedFigureSquares2[i];
        const uint8_t now = w < 64 ? TraceSquareFromRoot(p, w) : NoSquare;
        p.m_BlockedSquares[i] = now;
        if (w >= 64 || now != w)
            return false;
    }
    // 4. And still hemmed in there.
    for (int i = 0; i < n; ++i)
        if (!IsHemmedInOnSquare(p, sd->m_BlockedFigureSquares2[i]))
            return false;
    return true;
}

bool IsLastMoveOntoBlockedFigureSquare(const TChessboard& p)
{
    const TSearchData* sd = BlockedListOf(p);
    if (!sd || !(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    for (int i = 0; i < ListedCount(*sd); ++i)
        if (p.m_BlockedSquares[i] < 64 && p.m_BlockedSquares[i] == p.m_LastMove.m_nTo)
            return true;
    return false;
}

bool DoesBlockedFigureAttackSquare(const TChessboard& p, int t)
{
    const TSearchData* sd = BlockedListOf(p);
    if (!sd)
        return false;
    for (int i = 0; i < ListedCount(*sd); ++i) {
        const int s = p.m_BlockedSquares[i];
        if (s >= 64 || s == t || !p.m_Squares[s])
            continue;
        if (DoesPieceAttackSquare(p, t, s) && MayMoveAlongLine(p, s, t))
            return true;
    }
    return false;
}

bool CanBlockedFigureBreakOut(const TChessboard& p, int entry, int figure)
{
    const TSearchData* sd = BlockedListOf(p);
    if (!sd || entry < 0 || entry >= 8 || figure < 0 || figure >= 8)
        return false;
    const int s = p.m_BlockedSquares[entry];
    if (s >= 64)
        return false;
    const int w = sd->m_BlockedFigureSquares2[entry];
    const int targets[2] = {p.m_LastMove.m_nFrom, sd->m_BlockedFigureSquares2[figure]};
    const uint8_t kind = PieceKind(p.m_Squares[s]);
    for (int k = 0; k < 2; ++k) {
        const int d = targets[k];
        if (d < 64) {
            if (kind == KIND_KNIGHT) {
                const int df = std::abs(SquareFile(d) - SquareFile(s)), dr = std::abs(SquareRank(d) - SquareRank(s));
                if (df * dr == 2 && !IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)))
                    return true;
            } else if (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN) {
                if (CanWalkOut(p, *sd, s, w, d))
                    return true;
            }
        }
        if (targets[0] == targets[1] || targets[0] == s || targets[1] == s)
            return false;
    }
    return false;
}

bool CanFigureGoFurther(const TChessboard& p, int w, int b, uint8_t piece, int l, int t)
{
    const int file = SquareFile(b), rank = SquareRank(b);
    auto isOpen = [&](int f, int r) { return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]); };
    switch (PieceKind(piece)) {
    case KIND_BISHOP: return isOpen(file - l, rank + t) || isOpen(file + l, rank - t);
    case KIND_ROOK:
        if (l == 0)
            return isOpen(file - 1, rank) || isOpen(file + 1, rank);
        return isOpen(file, rank - 1) || isOpen(file, rank + 1);
    case KIND_QUEEN:
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = file + df, r = rank + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                    continue;
                const int n = MakeSquare(f, r);
                if (IsBlackPiece(p.m_Squares[n]) ? isOpen(f + df, r + dr) : (w >= 64 || KingDistance(n, w) > 1))
                    return true;
            }
        return false;
    default: return false;
    }
}
