// Whether one White piece has a legal move: White's legal moves, looked up
// by their from-square.
#include "board/escapes.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/predicates/legality_filters.h"

bool HasWhitePieceLegalMove(TChessboard& position, int square)
{
    TMove moves[MAX_MOVES];
    int count = GenerateWhiteMoves(position, moves, MAX_MOVES);
    count = FilterLegalWhiteMoves(position, moves, count);
    for (int i = 0; i < count; ++i)
        if (moves[i].m_nFrom == square)
            return true;
    return false;
}
