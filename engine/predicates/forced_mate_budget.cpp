#include "engine/predicates/forced_mate_budget.h"

#include "board/attacks.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/white_piece_moves.h"
#include "engine/runtime/search_data.h"

namespace {

void MarkCustomMode(TSearchData& data)
{
    data.m_bCustomHeuristics = 1;
    data.m_nCustomStepLimit = data.m_nForcedMateExtension;
}

}  // namespace


bool IsDeepFindForcedMateActive(const TChessboard& p)
{
    return (p.m_nHeuristics & SH_FINDFORCEDMATE) && SearchDataOf(p)->FindForcedMateLevel >= 4;
}

void ApplyFindForcedMateCustomLimit(TChessboard& p)
{
    TSearchData& data = *SearchDataOf(p);
    const uint32_t word = p.m_nHeuristics;
    const bool promotedPieceRule = word & (SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE);
    // 1. A few white pieces with their king close against a king on the edge.
    if ((word & SH_KEEPKINGONTHEEDGE) && p.BlackEdgeDistance() == 0 && p.WhitePieceCount() <= 2 &&
        KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 3) {
        MarkCustomMode(data);
        if (data.m_nCustomStepLimit <= 2 && promotedPieceRule && data.m_nCustomLimitCount >= 25 &&
            CountBlackPawnsInLowerRanks(p, 2) >= 3)
            data.m_nCustomStepLimit = 3;
        return;
    }
    // 2. A race against black pawns about to promote.
    if (!(word & SH_DONTLETBLACKQUEENCHECKTWICE) || !promotedPieceRule || CountBlackPawnsInLowerRanks(p, 1) < 3)
        return;
    // 3. White promoting by force needs no custom budget.
    if (CanWhiteForcePromotion(p))
        return;
    // 4. The black king nearly trapped.
    if (CountBlackKingFreeSquaresLifted(p) > 1)
        return;
    // 5. White's queen: a second one, or one that is safe or can get away,
    //    needs no custom budget either.
    if (p.m_nWhiteQueens >= 2)
        return;
    if (p.m_nWhiteQueens == 1) {
        int q = -1;
        for (int s = 0; s < 64 && q < 0; ++s)
            if (p.m_Squares[s] == WQ)
                q = s;
        if (q < 0 || !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(q), SquareRank(q)))
            return;
        if (HasNonLosingWhitePieceMove(p, q))
            return;
    }
    MarkCustomMode(data);
}
