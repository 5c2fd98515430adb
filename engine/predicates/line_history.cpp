#include "engine/predicates/line_history.h"

#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"

namespace {

constexpr uint8_t PROMOTION_QUEEN = 12;
// Black moves looked back at before a figure counts as an original one.
constexpr int PROMOTED_WALK_STEPS = 33;

const TChessboard* Grandparent(const TChessboard* p)
{
    return p && p->m_pParent ? p->m_pParent->m_pParent : nullptr;
}

bool BlackPawnStoodOn(const TChessboard* p, int square) { return p && p->m_Squares[square] == BP; }

}  // namespace

bool HasWhitePromotedToQueenRecently(const TChessboard& p)
{
    if (p.m_nWhiteQueens == 0)
        return false;
    const TSearchData* sd = p.m_pSearchData && p.m_pSearchData->m_bSearchData ? SearchDataOf(p) : nullptr;
    if (sd && sd->m_bForcedPromotion)
        return false;
    // White's moves are the parent's and then every second one further back.
    const TChessboard* q = p.m_pParent;
    for (int i = 0; i < 3 && q; ++i, q = Grandparent(q))
        if (q->m_LastMove.PromotionKind() == PROMOTION_QUEEN)
            return true;
    return false;
}

bool IsPromotedBlackPiece(const TChessboard& p, int square)
{
    if (p.IsRoot() && (!p.m_pParent || !p.m_pProblem || !p.m_pProblem->m_bSolvingFromCurrent))
        return false;
    if (p.m_LastMove.m_nTo == square && p.m_pParent) {
        square = p.m_LastMove.m_nFrom;
        if (BlackPawnStoodOn(p.m_pParent, square))
            return true;
    }
    const TChessboard* q = &p;
    for (int step = 0; step < PROMOTED_WALK_STEPS; ++step) {
        q = Grandparent(q);
        if (!q)
            return false;
        if (q->m_LastMove.m_nTo == square) {
            square = q->m_LastMove.m_nFrom;
            if (BlackPawnStoodOn(q->m_pParent, square))
                return true;
        }
    }
    return false;
}

int8_t FindMostAdvancedWhitePawn(const TChessboard& p)
{
    if (p.m_nWhitePawns == 0)
        return -1;
    for (int s = 63; s >= 0; --s)
        if (p.m_Squares[s] == WP)
            return static_cast<int8_t>(s);
    return -1;
}

int8_t FindNextBlackFigure(const TChessboard& p, int square)
{
    for (int s = square + 1; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (IsBlackPiece(code) && code != BK && code != BP && code != BP_FIXED)
            return static_cast<int8_t>(s);
    }
    return -1;
}

bool CanWhitePawnReachEighthRankInTime(const TChessboard& p)
{
    if (p.m_nWhitePawns == 0 || p.WhitePieceCount() < 2 || p.BlackPieceCount() + p.m_nBlackPawns != 0)
        return false;
    // Single steps only: a double step is not counted on.
    const int movesLeft = (p.m_nMoves + 1) / 2;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WP && 7 - SquareRank(s) <= movesLeft)
            return true;
    return false;
}
