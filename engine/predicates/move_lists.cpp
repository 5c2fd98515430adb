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
    // a straight step onto one: the legal list decides. A promotion given
    // without its kind stands for any, so for the queen.
    if (FindLegalMove(p, move, nullptr))
        return true;
    const bool promotes = move.PromotionKind() == 0 && move.m_nFrom < 64 && move.m_nTo < 64 &&
                          PieceKind(p.m_Squares[move.m_nFrom]) == KIND_PAWN &&
                          (SquareRank(move.m_nTo) == 0 || SquareRank(move.m_nTo) == 7);
    return promotes && FindLegalMove(p, MakeMove(move.m_nFrom, move.m_nTo, KIND_QUEEN), nullptr);
}
