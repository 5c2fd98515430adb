// Scoring rules of the black defence filter for a piece that comes next to
// its king from afar and for a pawn promotion; a checking promotion against
// a cramped white king may be probed for Black's escape at once.
#include "board/attacks.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_filter_services.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/predicates/forced_mate_decision.h"

using namespace defence_rules;

namespace {

// Plies left from which a checking promotion is probed.
constexpr int PROMOTION_PROBE_PLIES = 13;

// A: a quiet piece move from afar to the black king's side.
void ScoreApproach(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    const TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int bk = position.BlackKingSquare();
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    if (mv.m_nMovingPiece == BK || KingDistance(to, bk) > 1 || KingDistance(from, bk) < 2 || position.m_Squares[to] != 0)
        return;
    if (node.m_bMediumHorizon || FilterMaterial(next, true) > FilterMaterial(next, false) || mv.m_nFreeSquaresAfter < 2 ||
        TestWhiteMovesKeepingKingLine(next, NoSquare, 0))
        AddFine(mv, 1);
}

// B: a promotion. Answers a verdict of the checking-promotion probe, or 0.
int ScorePromotion(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int kind = mv.m_Move.PromotionKind();
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    const uint32_t h = position.m_nHeuristics;
    const int16_t before = mv.m_nFine;
    AddFine(mv, -2);
    // 2. The promoted piece stands where White takes it for nothing.
    int attacked = -1;
    if (!node.m_bMediumHorizon) {
        attacked = IsSquareAttackedByWhiteEx(next, FileOf(to), RankOf(to)) ? 1 : 0;
        if (attacked && !IsSquareAttackedByBlack(next, FileOf(to), RankOf(to))) {
            if (!CanWhiteTakeOnFilterSquare(position, from) && CanWhiteSafelyCheckOnSquare(next, SquareFile(to), SquareRank(to)))
                mv.m_nFine = before;
            if (kind == KIND_QUEEN)
                AddFine(mv, -1);
            return 0;
        }
    }
    // 3. A promotion that keeps its piece.
    const bool notAttacked = attacked <= 0;
    if (kind == KIND_QUEEN) {
        AddCoarse(mv, -4);
        if ((position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) || node.m_nWhiteFigures <= 1)
            AddCoarse(mv, -2);
        if (position.m_nMoves >= 19)
            AddFine(mv, -2);
        if ((h & (SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE)) && notAttacked)
            AddCoarse(mv, node.m_nWhiteFigures <= 2 ? -3 : -1);
        if (h & SH_SAVEQUEENROOK)
            AddCoarse(mv, -7);
    } else {
        AddCoarse(mv, -PromotionAwareWeight(node, static_cast<uint8_t>(BLACK | kind)));
        if ((h & SH_DONTLETPROMOTEDFIGUREMOVE) && notAttacked)
            AddFine(mv, -2);
    }
    // 4. A checking promotion against a white king short of room. The
    // probe's verdict ends the filter; it runs only under heuristics, so
    // that the search without them stays exhaustive.
    if (next.m_nWhiteKingChecker < 0 || position.m_nMoves < PROMOTION_PROBE_PLIES || CountWhiteKingFreeSquares(next) > 2)
        return 0;
    if (node.m_Copy.m_bCheckingPromotionProbe && h != 0 && position.m_nPass <= 1) {
        // The frame carries a repetition verdict's ply result up.
        const int8_t r = ProbeMateByIterativeDeepening(next, 2, 2, 1);
        if (r != 0)
            return -r;
    }
    AddFine(mv, -2);
    return 0;
}

}  // namespace

int ApplyApproachAndPromotionRules(const TFilterNodeFacts& node, TFilterRunFacts&, TFilterMoveValues& mv)
{
    ScoreApproach(node, mv);
    if (mv.m_Move.PromotionKind() == 0)
        return 0;
    return ScorePromotion(node, mv);
}
