// Scoring rules of the black defence filter for a defence that takes a
// White piece: the taken piece's weight, the black figure it threatened,
// White's promotions left after the capture and the change in material.
#include <cstdlib>

#include "board/attacks.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_predicates.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/piece_material.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_promotion_threats.h"
#include "engine/predicates/capture_gains.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"

using namespace defence_rules;

namespace {

// The forced-mate search's target byte: no part of the search sets it yet.
uint8_t ForcedMateTargetByte(const TSearchData&) { return 0; }

// 2. The black figure the taken White piece was about to win.
void ScoreThreatTarget(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    const TSearchData& sd = *node.m_pSearchData;
    const bool forcedMate = (position.m_nHeuristics & SH_FINDFORCEDMATE) != 0;
    const uint8_t target = ForcedMateTargetByte(sd);
    if (node.m_bShortHorizon ||
        (forcedMate && !(sd.m_bPreliminaryPass == 0 && sd.m_bCustomHeuristics == 0 &&
                         (target != 0 || sd.FindForcedMateLevel >= 5))))
        return;
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    const uint8_t T = FindBestTargetOfWhitePiece(position, to);
    if (T >= 64 || T == from || !IsBlackFigure(position.m_Squares[T]))
        return;
    if (forcedMate && sd.FindForcedMateLevel < 5 && !(target != 0 && KingDistance(T, position.BlackKingSquare()) <= 3))
        return;
    if (!IsBlackPieceCoveredAgainstWhite(*mv.m_pNext, T))
        return;
    const int X = position.m_LastMove.m_nTo;
    if (X != position.m_LastMove.m_nFrom && DoesPieceAttackSquare(position, X, T) && IsFreeOfBlackPin(position, T, X) &&
        !CanWhiteTakeOnFilterSquare(position, X))
        AddFine(mv, -1);
    else
        AddCoarse(mv, -PromotionAwareWeight(node, position.m_Squares[T]));
}

// 6. In a pawn ending, a pawn taken where White cannot take back.
void ScorePawnEnding(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    const TChessboard& position = *node.m_pPosition;
    if (node.m_nWhiteFigures != 0)
        return;
    const int to = mv.m_Move.m_nTo;
    if (!node.m_bShortHorizon && position.m_nWhitePawns != 1 && CanWhiteTakeOnFilterSquare(*mv.m_pNext, to))
        return;
    if (run.m_nFreeWhitePawnSquare != NoSquare && RankOf(to) == run.m_nFreeWhitePawnRank)
        AddCoarse(mv, -1);
    else
        AddFine(mv, -1);
}

// 7. A capture on a file where a White pawn would promote.
void ScoreStoppedPromotion(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    const int to = mv.m_Move.m_nTo;
    if (!CanWhitePawnOnFilePromoteSafely(*node.m_pPosition, FileOf(to), RankOf(to)))
        return;
    const bool safeFigure = IsBlackFigure(mv.m_nMovingPiece) && !CanWhiteTakeOnFilterSquare(*mv.m_pNext, to);
    AddFine(mv, safeFigure ? -1 : -2);
}

// 4, 5: a pawn taken.
void ScorePawnCapture(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo, tf = FileOf(to), tr = RankOf(to);
    if (tr == 6) {
        if (CanWhitePawnPromoteSafely(position, to, false)) {
            if (next.m_nWhiteRooks + next.m_nWhiteQueens == 0)
                AddFine(mv, -10);
            else if (position.m_nWhiteQueens == 0)
                AddFine(mv, -6);
        }
    } else {
        if (!(position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) &&
            (node.m_bShortHorizon || !CanWhitePawnOnFilePromoteSafely(position, tf, tr)))
            AddFine(mv, 3);
        if (tr == 5 && !node.m_bShortHorizon && node.m_nFreeSquaresBefore == 0 && mv.m_nFreeSquaresAfter > 0) {
            const int bk = position.BlackKingSquare();
            const auto seventhPawn = [&](int file) {
                if (file < 0 || file > 7)
                    return false;
                const int s = MakeSquare(file, 6);
                return position.m_Squares[s] == WP && KingDistance(s, bk) == 1;
            };
            if ((seventhPawn(tf - 1) || seventhPawn(tf + 1)) && IsWhitePieceNearBlackKing(position, tf, tr)) {
                AddCoarse(mv, -1);
                if (position.m_nHeuristics & SH_FINDFORCEDMATE)
                    AddCoarse(mv, -1);
                if (run.m_nBlackMaterial > run.m_nWhiteMaterial)
                    AddCoarse(mv, -1);
            }
        }
    }
    ScorePawnEnding(node, run, mv);
    if (!node.m_bShortHorizon)
        ScoreStoppedPromotion(node, mv);
}

// 8. A rook or queen taken (or a minor piece weighing as much).
void ScoreHeavyCapture(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const bool forcedMate = (position.m_nHeuristics & SH_FINDFORCEDMATE) != 0;
    const int heavyBefore = position.m_nWhiteRooks + position.m_nWhiteQueens;
    if (forcedMate && mv.m_nCapturedKind == KIND_QUEEN && FindPromotingWhitePawn(next, true) == NoSquare) {
        AddCoarse(mv, -11);
        return;
    }
    if (forcedMate && mv.m_nCapturedKind == KIND_ROOK && heavyBefore == 1 && FindPromotingWhitePawn(next, false) == NoSquare) {
        const bool moreLeft = position.m_nWhitePawns > 0 || position.m_nWhiteBishops + position.m_nWhiteKnights > 1;
        AddCoarse(mv, moreLeft ? -7 : -11);
        return;
    }
    if (heavyBefore == 1) {
        AddFine(mv, forcedMate ? -6 : -2);
        if (position.m_nWhitePawns == 0 && position.m_nWhiteBishops + position.m_nWhiteKnights <= 1)
            AddCoarse(mv, -11);
    } else if (position.m_nBlackRooks + position.m_nBlackQueens > 0) {
        AddFine(mv, -2);
        if (FilterMaterial(next, false) - EstimateBlackMaterialAtRisk(next) > FilterMaterial(next, true)) {
            AddCoarse(mv, -2);
            if (!node.m_bShortHorizon && HasBlackPromotionThreat(next))
                AddCoarse(mv, -1);
        }
    }
}

// 9. After a figure taken, no White pawn promotes any more.
void ScorePromotionRace(const TFilterNodeFacts& node, TFilterMoveValues& mv, int w)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const uint32_t h = position.m_nHeuristics;
    const bool examined = (position.m_wClassFlags & FILTER_CLASS_STRONG_BLACK) ||
                          ((h & (SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE)) && node.m_nBlackFigures > 3 &&
                           BlackPieceMaterial(position) > WhitePieceMaterial(position));
    bool promotes = false;
    if (examined) {
        promotes = FindPromotingWhitePawn(next, false) != NoSquare;
        if (!promotes)
            AddCoarse(mv, -w);
    }
    if ((h & SH_ASSERTBLACKKINGSURROUNDED) && node.m_nWhiteFigures <= 3 &&
        KingDistance(mv.m_Move.m_nTo, position.BlackKingSquare()) <= 2) {
        if (examined ? !promotes : FindPromotingWhitePawn(next, false) == NoSquare)
            AddCoarse(mv, -5);
    }
}

// 10. On a board where the edge weighs more, a capture that leaves the
// black king room and White nothing to win back.
void ScoreClassCapture(const TFilterNodeFacts& node, TFilterMoveValues& mv, int w)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    if (node.m_bMediumHorizon || !(position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) ||
        (position.m_wStateFlags & STATE_EDGE_DISTANCE_MASK) || (next.m_wStateFlags & STATE_EDGE_DISTANCE_MASK))
        return;
    if ((w >= 3 || next.m_nWhiteRooks + next.m_nWhiteQueens == 0) && mv.m_nFreeSquaresAfter >= 3 &&
        !CanWhiteWinPieceOn(next, FileOf(to), RankOf(to)))
        AddCoarse(mv, -3);
}

}  // namespace

int ApplyCaptureRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    if (mv.m_nCapturedKind == 0)
        return 0;
    const int w = PlainWeight(*node.m_pPosition, mv.m_nCapturedKind);
    mv.m_nCapturedWeight = static_cast<uint8_t>(w);
    AddCoarse(mv, -w);
    ScoreThreatTarget(node, mv);
    if (w == 1) {
        ScorePawnCapture(node, run, mv);
    } else {
        if (w >= 3)
            ScoreHeavyCapture(node, mv);
        ScorePromotionRace(node, mv, w);
    }
    ScoreClassCapture(node, mv, w);
    return 0;
}
