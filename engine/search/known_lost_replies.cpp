#include "engine/search/known_lost_replies.h"

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/register_access.h"
#include "registers/global/global_register.h"

uint8_t AreAllBlackRepliesKnownLost(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    bool allKnown = true, anyLegal = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* r = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*r, &move, 0);
        if (made == 0)
            continue;
        if (static_cast<int8_t>(made) < 0)
            return 0;
        anyLegal = true;
        // 1. A mate the temporary register has proven.
        if (IsKnownMateInAggregatedRegister(*r))
            continue;
        // 2. The exact value of a loaded global register (castling and
        // en-passant states are not its positions: unknown).
        const uint16_t v = ProbeLoadedGlobalRegister(*r);
        if (v == GLOBAL_VALUE_UNKNOWN) {
            allKnown = false;
            continue;
        }
        if (v == 0 || v > r->m_nMoves)
            return 0;
    }
    if (!anyLegal)
        return p.m_nBlackKingChecker >= 0 ? 1 : 0;
    return allKnown ? 1 : 255;
}
