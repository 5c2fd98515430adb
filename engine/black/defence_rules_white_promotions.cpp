// Scoring rules of the black defence filter about White's promotions: a
// defence that lets a White pawn promote is pushed back, one that stops a
// threatened promotion is brought forward, and in the pawn class White's
// most advanced free pawn is followed.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_predicates.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/white_attacking_moves.h"

using namespace defence_rules;

namespace {

// The normal variant of the step test even while White is in check: the
// checker byte is cleared for the test and put back however it ends.
class TCheckSetAside {
public:
    explicit TCheckSetAside(TChessboard& board) : m_Board(board), m_nChecker(board.m_nWhiteKingChecker)
    {
        m_Board.m_nWhiteKingChecker = -1;
    }
    ~TCheckSetAside() { m_Board.m_nWhiteKingChecker = m_nChecker; }
    TCheckSetAside(const TCheckSetAside&) = delete;
    TCheckSetAside& operator=(const TCheckSetAside&) = delete;

private:
    TChessboard& m_Board;
    int8_t m_nChecker;
};

// The promotion-step test in its form A (the checker capture only while in
// check) or form B (the checker capture only in check with the black king
// near and the promotion square unguarded by White, else the normal step).
bool PassesPromotionStep(TChessboard& next, bool formB)
{
    if (!formB || next.m_nWhiteKingChecker < 0)
        return FindPromotingWhitePawn(next, false) != NoSquare;
    for (int a = 48; a < 56; ++a) {
        if (next.m_Squares[a] != WP)
            continue;
        const bool checkerVariant = std::abs(next.m_nBlackKingFile - FileOf(a)) <= 2 && next.m_nBlackKingRank >= 5 &&
                                    !IsSquareAttackedWithVacatedSquare(next, FileOf(a), 7, a);
        bool passes;
        if (checkerVariant) {
            passes = CanWhitePawnPromoteSafely(next, a, false);
        } else {
            TCheckSetAside aside(next);
            passes = CanWhitePawnPromoteSafely(next, a, false);
        }
        if (passes)
            return true;
    }
    return false;
}

// P1: White's most advanced free pawn in the pawn class.
void ScoreFreePawn(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int W = run.m_nFreeWhitePawnSquare;
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    if (next.m_Squares[W] != WP) {
        if (position.m_nWhitePawns == 1)
            AddCoarse(mv, -10);
        else if (RankOf(W) == 6 && !(from == W + 8 && IsSquareAttackedByWhiteEx(next, FileOf(W), RankOf(W))))
            AddCoarse(mv, -5);
        return;
    }
    if (W + 8 >= 64)
        return;
    const int ahead = W + 8;
    int d = 0;
    if (mv.m_nMovingPiece == BK || mv.m_nMovingPiece == BN)
        d = KingDistance(to, ahead) - KingDistance(from, ahead);
    const int attackAfter = IsSquareAttackedByBlack(next, FileOf(W), RankOf(W)) ? 1 : 0;
    int holdAfter;
    {
        TScopedLift lifted(next, W);
        holdAfter = IsSquareAttackedByBlackIgnoringKing(next, FileOf(ahead), RankOf(ahead)) ? 1 : 0;
    }
    if (!holdAfter && KingDistance(next.BlackKingSquare(), ahead) == 1 &&
        ((run.m_bFreePawnAheadAttacked && mv.m_nMovingPiece != BK) || next.m_nWhiteKingChecker >= 0 ||
         !IsWhiteKingOnNeighbourFileAbove(next, FileOf(W), RankOf(W)) ||
         (!node.m_bShortHorizon && HasBlackUncapturableMove(next))))
        holdAfter = 1;
    d += 4 * (2 * (int(run.m_bFreePawnAheadAttacked) - holdAfter) + int(run.m_bFreePawnAttacked) - attackAfter);
    d = static_cast<int8_t>(std::clamp(d, -128, 127));
    if (d >= 0) {
        AddFine(mv, d);
        return;
    }
    uint8_t white[MAX_ATTACKERS + 1];
    const int n = ListWhiteAttackersOfSquare(next, FileOf(to), RankOf(to), white);
    uint8_t guard;
    const bool safe = n == 0 || (n == 1 && (white[0] & ATTACKER_SQUARE_MASK) == next.WhiteKingSquare() &&
                                 FindBlackAttacker(next, FileOf(to), RankOf(to), &guard));
    if (safe)
        AddFine(mv, d);
}

// P4, first exception: the threat comes back at once.
bool DoesThreatRenew(TFilterMoveValues& mv, int P)
{
    TChessboard& next = *mv.m_pNext;
    if (mv.m_Move.m_nTo == P || next.m_Squares[P] != WP || next.m_Squares[P + 8] != 0)
        return false;
    const int wk = next.WhiteKingSquare();
    if (FileOf(wk) != FileOf(P) && IsPinnedAgainstWhiteKing(next, FileOf(P), RankOf(P)))
        return false;
    const int checker = next.m_nWhiteKingChecker;
    return checker >= 0 && checker != 64 && CanWhiteCheckOnSquare(next, checker) && PassesPromotionStep(next, true);
}

// P4, second exception: White takes the promotion square's single guard
// with check.
bool DoesSingleGuardFall(TFilterMoveValues& mv, int P)
{
    TChessboard& next = *mv.m_pNext;
    uint8_t guards[MAX_ATTACKERS + 1];
    const int promotion = P + 8;
    const int n = KingDistance(next.WhiteKingSquare(), promotion) == 1
                      ? ListBlackGuardsOfPromotionSquare(next, FileOf(P), guards, P)
                      : ListDirectBlackGuardsOfPromotionSquare(next, FileOf(P), guards, P);
    return n == 1 && CanWhiteCheckOnSquare(next, guards[0] & ATTACKER_SQUARE_MASK);
}

void RewardStoppedThreat(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const uint32_t h = position.m_nHeuristics;
    AddCoarse(mv, (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) || node.m_nWhiteFigures < 2 ? -6 : -4);
    if (position.m_nMoves >= 19)
        AddFine(mv, -2);
    if (h & (SH_DONTLETPROMOTEDFIGUREMOVE | SH_DONTLETPROMOTEDQUEENMOVE)) {
        AddCoarse(mv, -1);
        if (node.m_nWhiteFigures < 3)
            AddCoarse(mv, -2);
    }
    if (h & SH_SAVEQUEENROOK)
        AddCoarse(mv, -7);
    AddCoarse(mv, next.m_nWhiteQueens == 0 ? -2 : -1);
}

}  // namespace

int ApplyPromotionRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    if ((position.m_wClassFlags & FILTER_CLASS_FEW_NEIGHBOURS) && run.m_nFreeWhitePawnSquare != NoSquare)
        ScoreFreePawn(node, run, mv);
    const int P = run.m_nPromotingWhitePawn;
    if (P == 0) {
        if (node.m_bShortHorizon)
            return 0;
        if (PassesPromotionStep(next, false)) {
            AddCoarse(mv, next.m_nWhiteQueens == 0 ? 2 : 1);
            return 0;
        }
        if (!node.m_bMediumHorizon && next.m_nWhiteKingChecker == to && IsLastMovedPieceHanging(next) &&
            CanWhiteCheckOnSquare(next, to) && PassesPromotionStep(next, true))
            AddCoarse(mv, 1);
        return 0;
    }
    if (PassesPromotionStep(next, false) || DoesThreatRenew(mv, P) || DoesSingleGuardFall(mv, P))
        return 0;
    RewardStoppedThreat(node, mv);
    return 0;
}
