#include "engine/predicates/move_lists.h"

#include "board/escapes.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"

int GenerateLegalBlackMoves(TChessboard& p, TMove* moves)
{
    return FilterLegalBlackMoves(p, moves, GenerateBlackMovesWithPass(p, moves, MAX_MOVES));
}

bool IsValidMove(TChessboard& p, const TMove& move)
{
    if (move.m_nFrom == move.m_nTo)
        return (p.m_nVetoMode & 3) != 0;
    // Geometry alone lets through a double step over an occupied square and
    // a straight step onto one: the legal list decides.
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == move.m_nFrom && moves[i].m_nTo == move.m_nTo &&
            (move.PromotionKind() == 0 || moves[i].PromotionKind() == move.PromotionKind()))
            return true;
    return false;
}
