// The first scoring rules of the black defence filter: a white king boxed in
// on the edge, a black pawn about to promote, and a black figure that
// escapes from a square where White would win it.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_filter_services.h"
#include "engine/black/defence_predicates.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/candidate_services.h"
#include "engine/predicates/capture_gains.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/predicates/forced_mate_decision.h"
#include "engine/predicates/fork_tests.h"
#include "engine/predicates/king_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/predicates/white_attacking_moves.h"

namespace {

bool IsFigure(uint8_t code)
{
    const uint8_t kind = PieceKind(code);
    return kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT;
}

// The weight of a piece with the promotion-aware upgrade.
int UpgradedWeight(const TFilterNodeFacts& node, uint8_t code)
{
    return FilterPieceWeight(code, HasNoHeavyPieces(*node.m_pPosition) && !node.m_bBlackPromotion);
}

// White's attackers of the square, only rooks under the sweeping rook;
// answers the cheapest one (64 or more for none).
uint8_t CheapestWhiteAttacker(TChessboard& board, int square, uint8_t* list, uint8_t* count)
{
    *count = ListWhiteAttackersOfSquare(board, SquareFile(square), SquareRank(square), list);
    if (board.m_nHeuristics & SH_SWEEPINGWHITEROOK)
        KeepWhiteRookEntries(board, list, count);
    if (*count == 0)
        return NoSquare;
    return LeastValuablePiece(board, *count, list);
}

// The square is defended against the listed attackers with `cheapest` the
// first to take.
bool IsDefendedInExchange(TChessboard& board, int square, int count, uint8_t cheapest)
{
    const int f = SquareFile(square), r = SquareRank(square);
    uint8_t defender;
    if (count == 1)
        return FindUnpinnedBlackAttackerWithVacatedSquare(board, f, r, &defender, cheapest) ||
               KingDistance(board.BlackKingSquare(), square) <= 1;
    return FindUnpinnedBlackAttackerExceptKing(board, f, r, &defender);
}

// White wins the black figure on the square of the board.
bool DoesWhiteWinFigureOn(TChessboard& board, int square)
{
    uint8_t list[MAX_ATTACKERS + 1], count;
    const uint8_t cheapest = CheapestWhiteAttacker(board, square, list, &count);
    if (cheapest >= 64)
        return false;
    if (FilterPieceValue(board.m_Squares[square]) > FilterPieceValue(board.m_Squares[cheapest]))
        return true;
    return !IsDefendedInExchange(board, square, count, cheapest);
}

// R1: the move leaves the white king boxed in on the edge.
void ScoreBoxedWhiteKing(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    const int wf = next.m_nWhiteKingFile, wr = next.m_nWhiteKingRank;
    if (node.m_bMediumHorizon || !(wr == 0 || wr == 7 || wf == 0 || wf == 7))
        return;
    if (DoesBlackPieceEyeWhiteKingZone(next, SquareFile(to), SquareRank(to)) && CountWhiteKingFreeSquares(next) <= 1 &&
        !HasUndefendedSquareNextToWhiteKing(next) && !CanWhiteTakeOnFilterSquare(next, to) &&
        (next.m_nWhiteKingChecker >= 0 || HasBlackUncapturableMove(next)) &&
        !TestWhiteMovesKeepingKingLine(next, NoSquare, 0))
        mv.m_nFine = static_cast<int16_t>(mv.m_nStartScore - 1);
}

// R2 to R5: a black pawn about to promote.
void ScorePromotingBlackPawn(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int P = node.m_nBlackPromotionSquare, T = mv.m_Move.m_nTo;
    const int S = mv.m_nStartScore;
    const int E = P - 8, Q = SquareFile(P);
    const int checker = next.m_nWhiteKingChecker;
    const int wk = next.WhiteKingSquare();
    // R2. The pawn left where White takes it.
    if (checker < 0 || checker == P) {
        if (CanWhiteTakeOnFilterSquare(next, P)) {
            const bool onlyBlack =
                !CanWhitePawnCaptureOn(next, SquareFile(P), SquareRank(P)) && IsSquareAttackedByBlack(next, SquareFile(P), SquareRank(P));
            mv.m_nCoarse = static_cast<int16_t>(S + (checker < 0 && onlyBlack ? 1 : 4));
        }
    } else if (KingDistance(wk, P) == 1 && !IsSquareAttackedByBlackWithVacatedSquare(next, SquareFile(P), SquareRank(P), wk)) {
        if (!IsSquareAttackedByBlackWithVacatedSquare(position, SquareFile(P), SquareRank(P), position.WhiteKingSquare()))
            mv.m_nCoarse = static_cast<int16_t>(S + 4);
    }
    // R3. A quiet white king.
    if (!node.m_bMediumHorizon && node.m_nFreeSquaresBefore > 1 && !FindWhiteMoveHittingKingAndRook(next, NoSquare, 0)) {
        --mv.m_nCoarse;
        run.m_bQuietKing = true;
    }
    // R4. Blocking the pawn's square ahead when it has no capture.
    const bool leftCapture = SquareFile(P) > 0 && IsWhitePiece(position.m_Squares[P - 9]);
    const bool rightCapture = SquareFile(P) < 7 && IsWhitePiece(position.m_Squares[P - 7]);
    if (T == E && !leftCapture && !rightCapture)
        ++mv.m_nCoarse;
    // R5. A checking capture beside the promotion square.
    if (checker < 0 || mv.m_nCapturedKind == 0 || IsLastMovedPieceEnPrise(next) ||
        KingDistance(position.WhiteKingSquare(), Q) <= 2)
        return;
    uint8_t attacker;
    if (FindUnpinnedWhiteAttackerExceptKing(next, Q, 0, &attacker) || position.m_Squares[E] != 0)
        return;
    const int diagonals[2] = {SquareFile(P) > 0 ? P - 9 : -1, SquareFile(P) < 7 ? P - 7 : -1};
    for (const int d : diagonals) {
        if (d < 0 || !IsWhitePiece(position.m_Squares[d]))
            continue;
        if (!IsFreeOfBlackPin(position, P, d))
            continue;
        if (!CanWhiteTakeOnSquareWithPieceRemoved(position, SquareFile(d), SquareRank(d), P))
            return;
    }
    if (!CanWhiteMoveGuardSquare(next, Q, 0, 0))
        --mv.m_nCoarse;
}

// R6: a black figure escaping from where White wins it, or saving the
// black queen or rook White could win.
void ScoreMovingFigure(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int F = mv.m_Move.m_nFrom, T = mv.m_Move.m_nTo;
    // 1. The origin test, remembered for the figure's further moves.
    if (run.m_nMemoSquare != F) {
        run.m_nMemoSquare = static_cast<uint8_t>(F);
        run.m_bMemoWon = DoesWhiteWinFigureOn(position, F);
    }
    const bool won = run.m_bMemoWon;
    // 2. A discovered check changes nothing.
    if (next.m_nWhiteKingChecker >= 0 && next.m_nWhiteKingChecker != T)
        return;
    const int W = node.m_nWinnableHeavySquare;
    bool rescueFigure;
    if (W == NoSquare || W == F) {
        if (!won)
            return;
        rescueFigure = true;
    } else {
        rescueFigure = won && FilterPieceValue(mv.m_nMovingPiece) >= FilterPieceValue(position.m_Squares[W]);
    }
    const bool surrounded = (position.m_nHeuristics & SH_ASSERTBLACKKINGSURROUNDED) != 0;
    if (!rescueFigure) {
        // 4. The queen or rook on W saved.
        uint8_t list[MAX_ATTACKERS + 1], count;
        const uint8_t cheapest = CheapestWhiteAttacker(next, W, list, &count);
        if (cheapest < 64 && (FilterPieceValue(next.m_Squares[W]) > FilterPieceValue(next.m_Squares[cheapest]) ||
                              !IsDefendedInExchange(next, W, count, cheapest)))
            return;
        const int b = !CanWhitePawnCaptureOn(next, SquareFile(W), SquareRank(W)) && CanBlackTakeOnFilterSquare(next, W);
        const int c = UpgradedWeight(node, position.m_Squares[W]);
        if (surrounded)
            mv.m_nCoarse = static_cast<int16_t>(mv.m_nCoarse + b - c);
        else
            mv.m_nFine = static_cast<int16_t>(mv.m_nFine + b - c);
        return;
    }
    // 5. The figure itself escapes to a safe square.
    if (run.m_bRescoring || surrounded)
        return;
    uint8_t list[MAX_ATTACKERS + 1], count;
    const uint8_t cheapest = CheapestWhiteAttacker(next, T, list, &count);
    const bool safe = cheapest >= 64 || (FilterPieceValue(next.m_Squares[cheapest]) >= FilterPieceValue(next.m_Squares[T]) &&
                                         IsDefendedInExchange(next, T, count, cheapest));
    if (safe && FindBlackPieceOnOpenedLine(next) == NoSquare)
        mv.m_nFine = static_cast<int16_t>(mv.m_nFine - UpgradedWeight(node, mv.m_nMovingPiece));
}

}  // namespace

int ApplyFirstScoringRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    if (node.m_bShortHorizon)
        return 0;
    ScoreBoxedWhiteKing(node, mv);
    mv.m_nCoarse = mv.m_nStartScore;
    if (node.m_nBlackPromotionSquare != NoSquare && mv.m_Move.m_nFrom != node.m_nBlackPromotionSquare)
        ScorePromotingBlackPawn(node, run, mv);
    if (IsFigure(mv.m_nMovingPiece))
        ScoreMovingFigure(node, run, mv);
    return 0;
}
