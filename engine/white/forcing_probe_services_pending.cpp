#include "engine/white/forcing_probe_services_pending.h"

#include "board/escapes.h"
#include "board/move_makers.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/forcing_white_moves.h"

bool FindMatingOrEscapeMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove move = moves[i];
        TChessboard* next = CopyToNextPly(p);
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED || next->m_nBlackKingChecker < 0)
            continue;
        if (!CanBlackKingEscapeCheck(*next)) {
            if (p.m_pSearchData && SearchDataOf(p)->m_bSearchData)
                SearchDataOf(p)->m_FoundMove = moves[i];
            return true;
        }
    }
    return false;
}


