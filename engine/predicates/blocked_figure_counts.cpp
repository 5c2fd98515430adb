#include "engine/predicates/blocked_figure_counts.h"

#include "engine/runtime/search_data.h"

namespace {

// The count stored at the root for one kind, or 0 below the root.
uint8_t StillBlocked(const TChessboard& p, uint8_t THeuristicBytesA::*stored)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return 0;
    const uint8_t atRoot = SearchDataOf(p)->m_HeuristicBytesA.*stored;
    if (p.m_nMoves == p.m_nRootMoves || atRoot == 0)
        return atRoot;
    return 0;
}

}  // namespace

uint8_t CountStillBlockedBlackQueens(const TChessboard& p)
{
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedQueens);
}

uint8_t CountStillBlockedBlackRooks(const TChessboard& p)
{
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedRooks);
}

uint8_t CountStillBlockedBlackBishops(const TChessboard& p)
{
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedBishops);
}
