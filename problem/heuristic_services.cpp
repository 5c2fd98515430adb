// The least of other subsystems' services the problem code needs, until
// those subsystems are built.
#include "problem/heuristic_services.h"

#include <vector>

#include "engine/runtime/search_data.h"

namespace {

const char* const kHeuristicNames[32] = {
    "SH_AREKINGSNEAR", "SH_SWEEPINGWHITEROOK", "SH_KEEPKINGONTHEEDGE", "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES", "SH_DONTLEAVEMAINDIAGONAL", "SH_KEEPKINGWITHINEXTEDGE", "SH_DONTLETFIGUREUNBLOCK",
    "...", "SH_FINDFORCEDMATE", "SH_DONTRECEDEBLACKKING", "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE", "SH_KEYDIAGONAL", "SH_SAVEQUEEN/ROOK", "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE", "SH_USEBLOCKBLACKPAWNSLEVEL", "SH_KEYSQUARE", "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE", "SH_3MOVESTOMATE", "SH_KEYWHITEFIGURE", "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES", "SH_DONTLETPROMOTEDFIGUREMOVE", "SH_KEEPKINGNEARCORNER", "SH_SEASNAKE",
    "...", "...", "SH_REDUCTIONTOGLOBREGPOS", "SH_ZUGZWANG",
};

}  // namespace

std::string GetSpecialHeuristicName(uint32_t bit)
{
    for (int i = 0; i < 32; ++i)
        if (bit == (1u << i))
            return kHeuristicNames[i];
    return "...";
}

void EnableDontLetFigureUnblock(TChessboard& position)
{
    position.m_nHeuristics |= 0x80;
    const TSearchData* data = position.m_pSearchData;
    if (!data)
        return;
    for (int i = 0; i < 8; ++i)
        position.m_BlockedSquares[i] = i < data->m_nBlockedFigures ? data->m_BlockedFigureSquares[i] : NoSquare;
}

uint8_t TraceSquareFromRoot(const TChessboard& position, uint8_t square)
{
    std::vector<const TChessboard*> line;
    for (const TChessboard* p = &position; p && p->m_pParent; p = p->m_pParent)
        line.push_back(p);
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        if ((*it)->m_LastMove.m_nFrom == square && !(*it)->m_LastMove.IsPass())
            square = (*it)->m_LastMove.m_nTo;
    return square;
}
