// Least form: a move of the black piece holds when White then has no mate
// in one.
#include "engine/white/pending_services.h"

#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"

bool TestBlackPieceMovesNearKing(TChessboard& position, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GetBlackPieceMoves(position, square, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_NO_MATE_LEFT)
            return true;
        if (made != MOVE_REFUSED && !HasWhiteMateInOne(*next))
            return true;
    }
    return false;
}
