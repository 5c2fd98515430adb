// Scoring rules of the black defence filter about the white king: how
// dangerous a checking defence is, whether a quiet one leaves Black's
// material or queen exposed, and whether the moved line piece pins a White
// piece against its king.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "engine/black/active_material.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_predicates.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/predicates/fork_tests.h"
#include "engine/predicates/king_geometry.h"
#include "engine/predicates/line_scans.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/white_attacking_moves.h"
#include "engine/runtime/search_move_makers.h"

using namespace defence_rules;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// A: a quiet defence that keeps much active material, or leaves the black
// queen where White wins it with a check.
void ScoreQuietMove(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    if (node.m_bShortHorizon)
        return;
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int freeAfter = mv.m_nFreeSquaresAfter;
    if (!run.m_bUncapturableMove) {
        int m = BlackActiveMaterial(next);
        if (m - position.m_nBlackPawns >= 11 && freeAfter >= 3)
            m += freeAfter;
        if (m > FilterMaterial(next, true) && freeAfter != 0 && HasBlackUncapturableMove(next))
            AddFine(mv, -1);
    }
    if (node.m_bMediumHorizon || next.m_nBlackQueens != 1 || freeAfter < 3)
        return;
    int q = 0;
    while (q < 64 && next.m_Squares[q] != BQ)
        ++q;
    if (q < 64 && IsBlackPieceCoveredAgainstWhite(next, q) && CanWhiteWinPieceOnSquare(next, q))
        AddFine(mv, 1);
}

// B1: how much the check itself weighs.
void ScoreCheckKind(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    if (mv.m_Move.PromotionKind() == KIND_KNIGHT) {
        AddFine(mv, -2);
    } else if (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) {
        AddCoarse(mv, -3);
        if (mv.m_nMovingPiece == BQ)
            AddFine(mv, -1);
    } else if (position.m_nMoves > 19 && IsLastMovedPieceHanging(next)) {
        if (position.m_nBlackKingChecker >= 0 && run.m_nBlackMaterial > run.m_nWhiteMaterial &&
            CanWhiteCheckOnSquare(next, to)) {
            AddFine(mv, 1);
        } else {
            AddFine(mv, PromotionAwareWeight(node, mv.m_nMovingPiece) - 5);
            if (CanWhiteCheckOnSquare(next, to))
                AddFine(mv, 1);
        }
    } else {
        AddFine(mv, -6);
    }
}

// B2: a discovered check that also hits a White piece.
void ScoreDiscoveredCheck(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    mv.m_bDiscoveredCheck = to != next.m_nWhiteKingChecker;
    if (KingDistance(to, next.WhiteKingSquare()) == 1 && !IsSquareAttackedByBlack(next, FileOf(to), RankOf(to))) {
        mv.m_bDiscoveredCheck = false;
        return;
    }
    if (!mv.m_bDiscoveredCheck || node.m_nWhiteFigures > 2)
        return;
    if (mv.m_nCapturedKind != 0)
        AddFine(mv, -PlainWeight(*node.m_pPosition, mv.m_nCapturedKind));
    const uint8_t w = GetWhiteQueenOrRookSquare(next);
    if (w != NoSquare && DoesPieceAttackSquare(next, w, to))
        AddCoarse(mv, -PlainWeight(*node.m_pPosition, next.m_Squares[w]));
}

// B3: a check that skewers a White piece behind the king.
void ScoreSkewer(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const uint8_t L = FindWhitePieceSkeweredByCheck(next);
    mv.m_nSkeweredSquare = L;
    if (L == NoSquare || CanWhiteInterposeAgainstCheck(next))
        return;
    const int to = mv.m_Move.m_nTo;
    const int C = next.m_nWhiteKingChecker == 64 ? to : next.m_nWhiteKingChecker;
    const bool fewWhite = next.WhitePieceCount() <= 2;
    const auto lower = [&] { AddCoarse(mv, fewWhite ? -2 : -1); };
    const int wk = next.WhiteKingSquare();
    if (KingDistance(C, wk) >= 2) {
        if (!IsSquareAttackedByWhiteEx(next, FileOf(C), RankOf(C)))
            lower();
        return;
    }
    uint8_t list[MAX_ATTACKERS + 1];
    int n = ListDirectWhiteAttackers(next, FileOf(C), RankOf(C), list);
    if (n >= 2) {
        int plain = 0;
        for (int i = 0; i < n; ++i)
            plain += list[i] < 64;
        n = plain;
    }
    if (n == 0) {
        lower();
        return;
    }
    if (n != 1)
        return;
    if (IsSquareAttackedByBlack(next, FileOf(C), RankOf(C))) {
        lower();
        return;
    }
    if (position.m_nBlackKnights == 0 ||
        !(IsWhiteRookOrQueen(position.m_Squares[L]) || node.m_nWhiteFigures <= 2))
        return;
    // The king takes the checker; a black knight near the skewered piece
    // then picks it up.
    TChessboard* after = CopyToNextPly(next);
    TMove take = MakeMove(wk, C);
    MakeWhiteMove(*after, &take);
    if (HasSafeBlackKnightNearSquare(*after, L)) {
        lower();
        AddCoarse(mv, -PromotionAwareWeight(node, next.m_Squares[C]));
    }
}

// B4: under strong Black, a check that also hits a White figure.
void ScoreStrongBlackTarget(const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo, f = FileOf(to), r = RankOf(to);
    if (!run.m_bStrongBlack)
        return;
    if ((mv.m_nSkeweredSquare != NoSquare || DoesBlackPieceAttackWhiteFigure(next, to)) &&
        !CanWhitePawnCaptureOn(next, f, r) &&
        (!IsSquareAttackedByWhiteEx(next, f, r) || IsSquareAttackedByBlackIgnoringKing(next, f, r)))
        AddCoarse(mv, -5);
}

void ScoreCheck(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    if (run.m_bRescoring) {
        AddCoarse(mv, -15);
        return;
    }
    ScoreCheckKind(node, run, mv);
    ScoreDiscoveredCheck(node, mv);
    if (node.m_bShortHorizon)
        return;
    ScoreSkewer(node, mv);
    ScoreStrongBlackTarget(run, mv);
    if (!node.m_bMediumHorizon && HasWhiteKingForkSquare(*mv.m_pNext))
        AddCoarse(mv, 2);
}

// C0: the moved line piece only leaves a line on which a White piece that
// cannot move along it already stood between it and the king, and White
// cannot take it where it stood: the pin was there before the move.
bool IsReleasedPin(const TChessboard& position, const TFilterMoveValues& mv)
{
    const int F = mv.m_Move.m_nFrom, K = position.WhiteKingSquare();
    const uint8_t piece = mv.m_nMovingPiece;
    const int df = FileOf(K) - FileOf(F), dr = RankOf(K) - RankOf(F);
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if (F == K || !((straight && (piece & KIND_ROOK)) || (diagonal && (piece & KIND_BISHOP))))
        return false;
    const int step = Sign(dr) * 8 + Sign(df);
    int occupied = 0, between = 0, found = -1;
    for (int s = F + step; s != K; s += step) {
        ++between;
        if (position.m_Squares[s]) {
            ++occupied;
            found = s;
        }
    }
    if (between == 0 || occupied != 1)
        return false;
    const uint8_t c = position.m_Squares[found];
    if (!IsWhitePiece(c) || PieceKind(c) == KIND_PAWN)
        return false;
    if (straight ? (c & KIND_ROOK) : (c & KIND_BISHOP))
        return false;
    return !CanWhiteTakeOnFilterSquare(const_cast<TChessboard&>(position), F);
}

// The single piece between the to-square and the white king on the next
// board; 255 when none or more than one stand there.
int SinglePieceTowardsWhiteKing(const TChessboard& next, int to)
{
    const int K = next.WhiteKingSquare();
    const int df = FileOf(K) - FileOf(to), dr = RankOf(K) - RankOf(to);
    if (to == K || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return NoSquare;
    const int step = Sign(dr) * 8 + Sign(df);
    int found = NoSquare, count = 0;
    for (int s = to + step; s != K; s += step)
        if (next.m_Squares[s]) {
            found = s;
            ++count;
        }
    return count == 1 ? found : NoSquare;
}

// C: the moved line piece pins a White piece against its king.
void ScorePin(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo, f = FileOf(to), r = RankOf(to);
    const uint8_t kind = PieceKind(next.m_Squares[to]);
    if (!(kind & (KIND_BISHOP | KIND_ROOK)) || kind == KIND_KNIGHT)
        return;
    if (run.m_bStrongBlack) {
        if (IsReleasedPin(position, mv))
            return;
        const int p = DoesLastBlackMovePinWhitePiece(next);
        if (p == 0)
            return;
        const int pinned = SinglePieceTowardsWhiteKing(next, to);
        const bool pawn = pinned != NoSquare && PieceKind(next.m_Squares[pinned]) == KIND_PAWN;
        if (pawn && !CanWhitePawnOnFilePromoteSafely(position, FileOf(pinned), RankOf(pinned)))
            return;
        if (!IsSquareAttackedByWhiteEx(next, f, r) || IsSquareAttackedByBlackIgnoringKing(next, f, r))
            AddCoarse(mv, pawn ? (p == 1 ? -1 : -2) : (p == 1 ? -2 : -5));
        return;
    }
    if (node.m_bShortHorizon || IsReleasedPin(position, mv))
        return;
    const int p = DoesLastBlackMovePinWhiteFigure(next);
    if (p == 0)
        return;
    const int checker = next.m_nWhiteKingChecker;
    const int wk = next.WhiteKingSquare();
    bool whiteTakes;
    if (checker >= 0 && checker != to)
        whiteTakes = KingDistance(wk, to) == 1 && !IsSquareAttackedByBlackWithVacatedSquare(next, f, r, wk);
    else
        whiteTakes = CanWhiteTakeOnFilterSquare(next, to);
    if (!whiteTakes)
        AddFine(mv, -p);
}

}  // namespace

int ApplyCheckAndPinRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    // The per-move values the later groups read start afresh.
    mv.m_bDiscoveredCheck = false;
    mv.m_nSkeweredSquare = NoSquare;
    mv.m_nCapturedWeight = 0;
    mv.m_nEdgeBonus = 0;
    mv.m_bKingCentre = false;
    mv.m_nBlockedFigureAdjustment = 0;
    if (mv.m_pNext->m_nWhiteKingChecker < 0)
        ScoreQuietMove(node, run, mv);
    else
        ScoreCheck(node, run, mv);
    ScorePin(node, run, mv);
    return 0;
}
