// Scoring rules of the black defence filter that close its piece rules: a
// move that frees the square beside the black king one ring further in
// under the edge heuristics, the rescue of Black's only figure when it is
// en prise, and, deep in the search, the balance of the exchanges the move
// leaves.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/king_zone.h"
#include "engine/predicates/vacated_squares.h"
#include "engine/predicates/white_attacking_moves.h"

using namespace defence_rules;

namespace {

// Plies left above which the exchanges are weighed.
constexpr int EXCHANGE_PLIES = 33;

int SquareEdgeDistance(int s) { return std::min(EdgeDistance(FileOf(s)), EdgeDistance(RankOf(s))); }

// The weight with the promotion-aware upgrade counted on the given board.
int BoardPromotionAwareWeight(const TFilterNodeFacts& node, const TChessboard& board, uint8_t code)
{
    return FilterPieceWeight(code, HasNoHeavyPieces(board) && !node.m_bBlackPromotion);
}

// 1: a piece leaves the ring next to the black king one step further in.
void ScoreKingRing(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    const TChessboard& position = *node.m_pPosition;
    const uint32_t h = position.m_nHeuristics;
    const int from = mv.m_Move.m_nFrom;
    if (!(h & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)) || KingDistance(from, mv.m_pNext->BlackKingSquare()) != 1)
        return;
    if (h & SH_KEEPKINGONTHEEDGE) {
        if (position.BlackEdgeDistance() == 0 && SquareEdgeDistance(from) == 1)
            AddCoarse(mv, -1);
    } else if (position.BlackEdgeDistance() == 1 && SquareEdgeDistance(from) == 2) {
        AddCoarse(mv, -1);
    }
}

// 2: Black's only figure, en prise and loose, saved or covered.
void ScoreLoneFigure(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& next = *mv.m_pNext;
    const int S = node.m_nLoneFigureSquare;
    const int F = mv.m_Move.m_nFrom == S ? mv.m_Move.m_nTo : S;
    const int f = FileOf(F), r = RankOf(F);
    const int weight = BoardPromotionAwareWeight(node, next, next.m_Squares[F]);
    uint8_t white[MAX_ATTACKERS + 1];
    const int n = ListUnpinnedWhiteAttackersExceptKing(next, f, r, white);
    if (n > 0) {
        const uint8_t least = LeastValuablePiece(next, n, white);
        uint8_t black[MAX_ATTACKERS + 1];
        if (least >= 64 || next.m_Squares[least] == WP || ListDirectUnpinnedBlackAttackers(next, f, r, black) == 0)
            return;
        AddCoarse(mv, -std::min(weight, PlainWeight(next, next.m_Squares[least])));
        return;
    }
    uint8_t guard;
    if (KingDistance(next.WhiteKingSquare(), F) == 1 && !FindBlackAttacker(next, f, r, &guard))
        return;
    AddCoarse(mv, -weight);
}

// 3: the exchanges the move leaves, deep in the search.
void ScoreExchanges(const TFilterNodeFacts& node, TFilterMoveValues& mv)
{
    TChessboard& position = *node.m_pPosition;
    TChessboard& next = *mv.m_pNext;
    const int16_t before = mv.m_nCoarse;
    const int b = CaptureThreatBalance(next, node.m_nWinnableFigures, node.m_WinnableFigureSquares.m_Members,
                                       node.m_WinnableFigureFlags, node.m_bBlackPromotion);
    AddCoarse(mv, b);
    if (b >= 5)
        return;
    uint8_t squares[2 * MAX_ATTACKERS + 2], flags[2 * MAX_ATTACKERS + 2];
    const int count = EvaluateLastMoveVacatedSquares(next, squares, flags);
    int m = 0;
    const int wk = next.WhiteKingSquare();
    for (int i = 0; i < count; ++i) {
        const int s = squares[i];
        if (s >= 64 || node.m_WinnableFigureSquares.Contains(static_cast<uint8_t>(s)))
            continue;
        int v = BoardPromotionAwareWeight(node, position, position.m_Squares[s]);
        if (next.m_nWhiteKingChecker < 0) {
            if (IsSquareAttackedByBlack(next, FileOf(s), RankOf(s)))
                v -= 2;
            m = std::max(m, v);
        } else {
            // The king takes on s unless a black piece guards it through
            // the king's own square.
            if (KingDistance(wk, s) == 1 && !IsSquareAttackedByBlackWithVacatedSquare(next, FileOf(s), RankOf(s), wk))
                m = std::max(m, v);
        }
    }
    if (m <= 0)
        return;
    int change;
    if (b >= 0)
        change = std::max(b, m);
    else
        change = m > -b ? m : m + b;
    mv.m_nCoarse = static_cast<int16_t>(before + change);
}

}  // namespace

int ApplyKingRingAndExchangeRules(const TFilterNodeFacts& node, TFilterRunFacts&, TFilterMoveValues& mv)
{
    ScoreKingRing(node, mv);
    if (node.m_nLoneFigureState == 2 && node.m_nLoneFigureSquare < 64)
        ScoreLoneFigure(node, mv);
    else if (node.m_pPosition->m_nMoves > EXCHANGE_PLIES && !node.m_bShortHorizon)
        ScoreExchanges(node, mv);
    return 0;
}
