// Scoring rules of the black defence filter that follow the problem's own
// plan (its special heuristics): keeping hemmed-in black figures shut in,
// the black king boxed, the sea snake's pendulum, the black king away from
// the centre, the sweeping white rook and the piece on the main diagonal.
// Only the first rule (a figure on the first rank that blocks a pawn about
// to promote) runs whatever the word says. The rules only move scores, so
// they change the order Black's defences are tried in, never a verdict.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "engine/black/blocked_figure_release.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/king_steps_to_centre.h"
#include "engine/black/nearly_blocked_piece.h"
#include "engine/forced_mate/attacking_black_moves.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_promotion_threats.h"
#include "engine/predicates/king_geometry.h"
#include "engine/predicates/position_analysis_cache.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

using namespace defence_rules;

namespace {

bool IsFlaggedAttacker(uint8_t entry) { return entry >= 64; }

// 1. A piece on the first rank in front of its own pawn about to promote.
void ScorePawnUnblocking(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    const TChessboard& position = *node.m_pPosition;
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    if (RankOf(from) != 0 || PieceKind(position.m_Squares[from + 8]) != KIND_PAWN ||
        !IsBlackPiece(position.m_Squares[from + 8]))
        return;
    const bool blocksAnother = to != from && RankOf(to) == 0 && IsBlackPiece(position.m_Squares[to + 8]) &&
                               PieceKind(position.m_Squares[to + 8]) == KIND_PAWN;
    if (blocksAnother)
        return;
    AddFine(mv, -7);
    if (!node.m_bMediumHorizon &&
        static_cast<int8_t>(TestBlackPawnPromotionOnFile(*mv.m_pNext, FileOf(from), 1)) <= 0)
        AddFine(mv, -1);
}

// The blocked-figure squares the rule follows: the search data's start
// squares, or the position's own list when the line is followed.
bool IsBlockedFigureStartSquare(const TChessboard& position, const TSearchData& sd, int square)
{
    const int count = sd.m_nBlockedFigures < 8 ? sd.m_nBlockedFigures : 8;
    const uint8_t* squares = sd.m_bBlockedFiguresFromChain == 0 ? sd.m_BlockedFigureSquares : position.m_BlockedSquares;
    for (int i = 0; i < count; ++i)
        if (squares[i] == square)
            return true;
    return false;
}

// 2. Letting a hemmed-in black figure out costs White the plan.
void ScoreBlockedFigures(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const TSearchData& sd = *node.m_pSearchData;
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    int adjustment = 0;
    // How much the move frees: 2 a whole way, 1 a single square.
    if (const int a = RateBlockedFigureRelease(position, from, to); a != 0) {
        int scaled = a;
        switch (mv.m_Move.PromotionKind()) {
        case 0:
        case KIND_QUEEN: scaled = 2 * a; break;
        case KIND_ROOK: scaled = a; break;
        default: scaled = a / 2; break;
        }
        adjustment = static_cast<int8_t>(-scaled);
    }
    if (position.m_nRootMoves - position.m_nMoves < 9)
        adjustment -= RateBlackFigureFreedByVacatedSquare(position, from, to);
    if (IsBlockedBlackFigureFreedOnBoard(next, from, to))
        adjustment += 1;
    if (IsBlockedFigureStartSquare(position, sd, from) && IsBlackPieceNearlyBlocked(next, mv.m_Move)) {
        adjustment -= 2;
        if (mv.m_nCapturedKind != 0 && !IsSquareAttackedByWhiteEx(next, FileOf(to), RankOf(to)))
            adjustment -= 1;
    }
    mv.m_nBlockedFigureAdjustment = static_cast<int8_t>(adjustment);
    if ((position.m_wStateFlags & STATE_KEY_SQUARE) && !node.m_bMediumHorizon) {
        if (FindSafeWhiteKingWalkStep(next) >= 128)
            AddCoarse(mv, -4);
        if (HasBlackPawnNearKingLostProtection(next))
            AddCoarse(mv, 2);
        if (position.m_nHeuristics & SH_KEYSQUARE) {
            const uint8_t code = position.m_Squares[from];
            const bool keyPiece = code == BK || IsListedBlockedFigureSquare(position, from) ||
                                  (IsBlackPiece(code) && PieceKind(code) == KIND_PAWN &&
                                   KingDistance(from, position.BlackKingSquare()) <= 3);
            if (keyPiece)
                AddFine(mv, -6);
        }
    }
    AddCoarse(mv, mv.m_nBlockedFigureAdjustment);
}

// 3. Moves that give the surrounded black king air, or hit White's pieces.
void ScoreKingRelief(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int to = mv.m_Move.m_nTo;
    if (mv.m_nMovingPiece == BK) {
        int before = node.m_nFreeSquaresBefore, after = mv.m_nFreeSquaresAfter;
        if (node.m_bShortHorizon) {
            before = CountBlackKingFreeSquaresLifted(position);
            after = CountBlackKingFreeSquaresLifted(next);
        }
        if (after > before)
            AddFine(mv, -2);
        else if (after == before)
            AddFine(mv, -1);
    } else {
        if (DoesBlackPieceAttackWhiteFigure(next, to))
            AddFine(mv, -2);
        if (DoesBlackPieceAttackWhitePieceNearBlackKing(next, to))
            AddFine(mv, -2);
    }
    if (mv.m_nCapturedKind != 0 && KingDistance(to, next.BlackKingSquare()) <= 2)
        AddCoarse(mv, -2);
}

// 4. The sea snake: checks, shuttling on the pendulum squares, steps that
// leave the white king's route, and taking a White figure spoil the plan.
void ScoreSeaSnake(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const uint8_t* record = node.m_pSearchData->m_SeaSnake.m_Record;
    const int a = record[SS_PENDULUM_2], b = record[SS_PENDULUM_1], c = record[SS_APPROACH];
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    if (next.m_nWhiteKingChecker >= 0)
        AddCoarse(mv, -12);
    const bool kingOnTarget = IsSeaSnakeSquare(c) && position.m_Squares[c] == WK;
    if (!kingOnTarget && (from == a || from == b) && (to == a || to == b))
        AddCoarse(mv, -10);
    if (KingDistance(from, position.WhiteKingSquare()) <= 1 && from - to == 8 &&
        !IsSquareAttackedByBlack(position, FileOf(from), RankOf(from)) && position.m_pProblem) {
        // The look-up reads the position only; the next-ply board is not
        // touched.
        TPositionAnalysisCache* cache = PositionAnalysisCacheOf(*position.m_pProblem);
        const TPositionAnalysisEntry* table =
            cache && IsSeaSnakeSquare(a) && IsSeaSnakeSquare(b) ? cache->Find(position, a, b) : nullptr;
        if (table && table->m_Plane1[from] > 0 &&
            (KingDistance(to, position.WhiteKingSquare()) >= 2 || table->m_Plane1[to] <= 0))
            AddCoarse(mv, -20);
    }
    const uint8_t taken = position.m_Squares[to];
    if (to != from && IsWhitePiece(taken) && PieceKind(taken) >= KIND_BISHOP)
        AddCoarse(mv, -20);
}

// 5. The black king's way to the centre: a move that shortens it is
// dangerous unless White undoes the gain by taking the moved piece.
void ScoreKingWayToCentre(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    if (!node.m_bHasCentreSteps)
        return;
    const int to = mv.m_Move.m_nTo;
    const int d = node.m_nBlackKingCentreSteps;
    const int r = static_cast<int>(BlackKingStepsToCentre(next));
    int delta = static_cast<int8_t>(d - r);
    if (delta > 0 && mv.m_nMovingPiece != BK) {
        uint8_t white[64], black[64];
        const int nWhite = ListWhiteAttackersOfSquare(next, FileOf(to), RankOf(to), white);
        bool anyUnflagged = false;
        for (int i = 0; i < nWhite; ++i)
            anyUnflagged = anyUnflagged || !IsFlaggedAttacker(white[i]);
        if (anyUnflagged) {
            const int nBlack = ListBlackAttackersOfSquare(next, FileOf(to), RankOf(to), black);
            int defenders = 0, single = NoSquare;
            for (int i = 0; i < nBlack; ++i)
                if (!IsFlaggedAttacker(black[i])) {
                    ++defenders;
                    single = black[i];
                }
            const bool tryCapture =
                defenders == 0 || (defenders == 1 && single == position.BlackKingSquare() && nWhite > 1);
            for (int i = 0; tryCapture && i < nWhite; ++i) {
                if (IsFlaggedAttacker(white[i]))
                    continue;
                const int attacker = white[i];
                const uint8_t promotion =
                    next.m_Squares[attacker] == WP && RankOf(to) == 7 ? KIND_QUEEN : 0;
                TChessboard* after = CopyToNextPly(next);
                TMove take = MakeMove(attacker, to, promotion);
                if (MakeWhiteMove(*after, &take) == MOVE_MADE &&
                    static_cast<int>(BlackKingStepsToCentreWithCapture(*after)) >= d) {
                    delta = 0;
                    break;
                }
            }
        }
    }
    AddCoarse(mv, (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) ? -2 * delta : -delta);
    if (!(delta == 0 && d == 6 && r == 6))
        mv.m_bKingCentre = true;
}

// 6. The sweeping white rook: black pawn steps and figures on the king's
// lines get in its way.
void ScoreSweepingRook(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    const TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int from = mv.m_Move.m_nFrom, to = mv.m_Move.m_nTo;
    if (mv.m_nMovingPiece == BK)
        return;
    if (PieceKind(mv.m_nMovingPiece) == KIND_PAWN) {
        if (next.m_nWhiteKingChecker >= 0 || mv.m_nCapturedKind != 0)
            return;
        if (from - to == 16) {
            AddCoarse(mv, 7);
        } else if (RankOf(to) != 0) {
            AddCoarse(mv, 5);
        } else {
            uint8_t attackers[64];
            const int n = ListDirectUnpinnedWhiteAttackersExceptKing(next, FileOf(to), 0, attackers);
            bool rook = false;
            for (int i = 0; i < n && !rook; ++i)
                rook = attackers[i] < 64 && position.m_Squares[attackers[i]] == WR;
            uint8_t defender = 0;
            if (rook && !FindBlackAttackerExceptKing(next, FileOf(to), RankOf(to), &defender))
                AddCoarse(mv, 5);
            else
                AddCoarse(mv, mv.m_Move.PromotionKind() == KIND_QUEEN ? -2 : -1);
        }
        return;
    }
    const int king = position.BlackKingSquare();
    const int df = FileOf(king) - FileOf(to), dr = RankOf(king) - RankOf(to);
    if ((df != 0 && dr != 0) || to == king)
        return;
    const int step = (df > 0) - (df < 0) + 8 * ((dr > 0) - (dr < 0));
    for (int s = to + step; s != king; s += step)
        if (position.m_Squares[s] != 0)
            return;
    AddCoarse(mv, 3);
}

// 8. The piece traced from the root's main-diagonal square must keep to a
// diagonal through the black king.
void ScoreMainDiagonal(const TFilterNodeFacts& node, const TFilterRunFacts& run, TFilterMoveValues& mv)
{
    const TChessboard& position = *node.m_pPosition;
    if (run.m_nTracedDiagonalSquare == NoSquare || run.m_nTracedDiagonalSquare != mv.m_Move.m_nFrom)
        return;
    if (mv.m_nCapturedKind != 0)
        AddCoarse(mv, -PlainWeight(position, static_cast<uint8_t>(WHITE | mv.m_nCapturedKind)));
    const int to = mv.m_Move.m_nTo;
    if (std::abs(FileOf(to) - position.m_nBlackKingFile) != std::abs(RankOf(to) - position.m_nBlackKingRank))
        AddCoarse(mv, -20);
}

}  // namespace

int ApplySpecialHeuristicRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    const uint32_t word = position.m_nHeuristics;
    ScorePawnUnblocking(node, mv);
    mv.m_bKingCentre = false;
    mv.m_nBlockedFigureAdjustment = 0;
    if (word != 0) {
        if (position.m_nMoves > 2 && (word & SH_DONTLETFIGUREUNBLOCK))
            ScoreBlockedFigures(node, mv);
        if ((word & SH_ASSERTBLACKKINGSURROUNDED) && (word & SH_DONTLOSEANYFIGURES))
            ScoreKingRelief(node, mv);
        if (word & SH_SEASNAKE)
            ScoreSeaSnake(node, mv);
        // Not in the wrong-bishop ending, where the king's corner decides.
        const TChessboard& next = *mv.m_pNext;
        if ((word & SH_KEEPKINGWITHINEXTEDGE) && !node.m_bMediumHorizon && next.m_nWhiteQueens == 0 &&
            next.m_nWhiteRooks == 0 && !(position.m_wStateFlags & STATE_WRONG_BISHOP))
            ScoreKingWayToCentre(node, mv);
        if (word & SH_SWEEPINGWHITEROOK)
            ScoreSweepingRook(node, mv);
    }
    ScoreMainDiagonal(node, run, mv);
    return 0;
}
