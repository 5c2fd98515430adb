// The least of other subsystems' services the problem code needs, until
// those subsystems are built.
#include "problem/heuristic_services.h"

#include <vector>

#include "engine/runtime/search_data.h"

void EnableDontLetFigureUnblock(TChessboard& position)
{
    position.m_nHeuristics |= 0x80;
    const TSearchData* data = position.m_pSearchData;
    if (!data)
        return;
    for (int i = 0; i < 8; ++i)
        position.m_BlockedSquares[i] = i < data->m_nBlockedFigures ? data->m_BlockedFigureSquares[i] : NoSquare;
}

