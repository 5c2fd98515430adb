#include "engine/predicates/blocked_figure_setup.h"

#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/problem_search_state.h"
#include "engine/runtime/search_data.h"

uint8_t TraceSquareToRoot(const TChessboard& p, int square)
{
    for (const TChessboard* q = &p; q && q->m_pParent && !q->IsRoot(); q = q->m_pParent)
        if (q->m_LastMove.m_nTo == square && !q->m_LastMove.IsPass())
            square = q->m_LastMove.m_nFrom;
    return static_cast<uint8_t>(square);
}

void SetBlockedBlackFigures(TChessboard& p, int count, const uint8_t* squares)
{
    TSearchData* sd = p.m_pSearchData && p.m_pSearchData->m_bSearchData ? SearchDataOf(p) : nullptr;
    if (p.m_nPass >= 2 || !sd)
        return;
    p.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    const int n = count < 0 ? 0 : count > 8 ? 8 : count;
    sd->m_nBlockedFigures = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i)
        sd->m_BlockedFigureSquares[i] = squares[i];
    EnableDontLetFigureUnblock(p);
}

uint8_t FindBlockedSquareIndex(const TChessboard& p, int square)
{
    for (int i = 0; i < 8; ++i)
        if (p.m_BlockedSquares[i] == square)
            return static_cast<uint8_t>(i);
    return NoSquare;
}

bool IsOnlyFreeBlackPieceRookNextToKing(const TChessboard& p)
{
    const TSearchData* sd = p.m_pSearchData && p.m_pSearchData->m_bSearchData ? SearchDataOf(p) : nullptr;
    if (!sd || p.BlackPieceCount() != sd->m_nBlockedFigures + 1)
        return false;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        const uint8_t kind = PieceKind(code);
        if (!IsBlackPiece(code) || kind == KIND_KING || kind == KIND_PAWN || FindBlockedSquareIndex(p, s) != NoSquare)
            continue;
        if (kind != KIND_ROOK || KingDistance(s, p.BlackKingSquare()) > 1)
            return false;
    }
    return true;
}

bool ExploreKingRegionRecursive(const TChessboard& b, int file, int rank, uint8_t* path, int depth,
                                TSmallByteSet& rams, TSquareSet& visited)
{
    auto at = [&](int f, int r) { return b.m_Squares[MakeSquare(f, r)]; };
    // 1. Enter the square.
    if (depth >= 64)
        return false;
    path[depth] = static_cast<uint8_t>(MakeSquare(file, rank));
    visited.Add(path[depth]);
    // 2. Its diagonal neighbours.
    for (int df = -1; df <= 1; df += 2)
        for (int dr = -1; dr <= 1; dr += 2) {
            const int f = file + df, r = rank + dr;
            if (!IsOnBoard(f, r))
                continue;
            const uint8_t s = static_cast<uint8_t>(MakeSquare(f, r));
            bool onPath = visited.Contains(s);
            for (int i = 0; i <= depth && !onPath; ++i)
                onPath = path[i] == s;
            if (onPath)
                continue;
            const uint8_t code = b.m_Squares[s];
            if (code == 0) {
                if ((f > 0 && at(f - 1, r)) || (f < 7 && at(f + 1, r)) || (r < 7 && at(f, r + 1)) ||
                    (r > 0 && at(f, r - 1)))
                    return false;
                if (!ExploreKingRegionRecursive(b, f, r, path, depth + 1, rams, visited))
                    return false;
                continue;
            }
            // A black pawn blocked by a white pawn, with no black piece beside
            // it above a white pawn.
            if ((code & 0xDF) != BP || r == 0 || at(f, r - 1) != WP)
                return false;
            if (f > 0 && (IsBlackPiece(at(f - 1, r)) || IsWhitePiece(at(f - 1, r - 1))))
                return false;
            if (f < 7 && (IsBlackPiece(at(f + 1, r)) || IsWhitePiece(at(f + 1, r - 1))))
                return false;
            rams.Add(s);
        }
    return true;
}
