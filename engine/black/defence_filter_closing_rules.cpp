// The closing rules of the black defence filter's scoring branch: White's
// forcing chances after the defence, the rules of the pass without
// heuristics, and the stored key.
#include "board/attacks.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/candidate_services.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"

namespace {

// Plies left above which White's mate in one after the defence counts.
constexpr int MATE_IN_ONE_PLIES = 15;
// Plies left above which a quiet defence is put first in forced-mate search.
constexpr int QUIET_DEFENCE_PLIES = 19;
// Men on the board above which a check White cannot take is put first.
constexpr int CHECK_RULE_MEN = 7;

// A: White's forcing chances after the defence.
void ScoreForcingChances(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const bool forcedMate = (position.m_nHeuristics & SH_FINDFORCEDMATE) != 0;
    // 1. Under the forced-mate heuristic: no check for White, or a mate in one.
    if (forcedMate) {
        if (!HasWhiteCheckingMove(next))
            --mv.m_nCoarse;
        if (position.m_nMoves > MATE_IN_ONE_PLIES && HasWhiteMateInOne(next))
            mv.m_nCoarse = static_cast<int16_t>(mv.m_nCoarse + 6);
    }
    // 3. A quiet defence White cannot punish.
    const TSearchData& sd = *node.m_pSearchData;
    if (position.m_nMoves > QUIET_DEFENCE_PLIES && forcedMate && sd.FindForcedMateLevel < 3 &&
        PieceKind(mv.m_nMovingPiece) != KIND_KING && !FindWhiteMoveHittingKingAndRook(next, NoSquare, 0) &&
        !CanWhiteWinPieceOn(next, SquareFile(mv.m_Move.m_nTo), SquareRank(mv.m_Move.m_nTo)))
        mv.m_nFine = static_cast<int16_t>(mv.m_nFine - 14);
    // 4. A first move of Black's material gain.
    for (int i = 0; i < run.m_nMaterialGainMoves; ++i)
        if (SameMove(run.m_MaterialGainMoves[i], mv.m_Move)) {
            mv.m_nCoarse = static_cast<int16_t>(mv.m_nCoarse - 5);
            break;
        }
}

// B: the rules of the pass without heuristics.
void ScoreSecondPass(const TFilterRunFacts& run, TFilterMoveValues& mv, const TChessboard& position)
{
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    // 5. A white rook or queen taken, the last of them.
    if ((mv.m_nCapturedKind & KIND_ROOK) && next.m_nWhiteRooks + next.m_nWhiteQueens == 0)
        mv.m_nCoarse = static_cast<int16_t>(mv.m_nCoarse - 2);
    // 6. A check White cannot answer by taking the checker.
    if (next.m_nWhiteKingChecker >= 0 && position.MenCount() + 2 > CHECK_RULE_MEN) {
        bool cannotTake;
        if (next.m_nWhiteKingChecker == 64 &&
            (KingDistance(next.WhiteKingSquare(), to) > 1 || IsSquareAttackedByBlack(next, SquareFile(to), SquareRank(to))))
            cannotTake = true;
        else
            cannotTake = !CanWhiteTakeOnFilterSquare(next, to);
        if (cannotTake)
            mv.m_nFine = static_cast<int16_t>(mv.m_nFine - 6);
    }
    // 7. A pawn run to the last ranks while Black can take White's lone heavy piece.
    if (run.m_bLoneHeavyPiece && mv.m_nMovingPiece == BP && to < 16 && !(mv.m_nCapturedKind & KIND_ROOK))
        ++mv.m_nCoarse;
}

}  // namespace

int ApplyClosingRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    if (!node.m_bMediumHorizon)
        ScoreForcingChances(node, run, mv);
    if (mv.m_nPass == 2)
        ScoreSecondPass(run, mv, *node.m_pPosition);
    // 8. The key.
    mv.m_pEntry->m_nScore = FilterKeyOfScores(mv.m_nCoarse, mv.m_nFine);
    return 0;
}
