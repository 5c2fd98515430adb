#include "engine/white/mate_by_checks.h"

#include "engine/forced_mate/mate_move_play.h"
#include "engine/forced_mate/white_mating_move.h"
#include "engine/runtime/search_data.h"

namespace {

bool MatesByCheckWithinTwo(TChessboard& p, const TMove& move)
{
    return IsMateOrMateInTwoByCheck(p, move.m_nFrom, move.m_nTo, move.PromotionKind());
}

}  // namespace

bool HasWhiteMateInTwoByChecks(TChessboard& p)
{
    return ScanWhiteCheckingMoves(p, MatesByCheckWithinTwo, nullptr);
}

bool FindWhiteMateInTwoByChecks(TChessboard& p)
{
    TMove found{};
    if (!ScanWhiteCheckingMoves(p, MatesByCheckWithinTwo, &found))
        return false;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_FoundMove = found;
    return true;
}
