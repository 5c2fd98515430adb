#include "engine/runtime/small_material.h"

#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/escapes.h"
#include "board/small_sets.h"

bool SolveSmallMaterial(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        TMove replies[MAX_MOVES];
        const int m = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
        bool legal = false, fails = false;
        for (int j = 0; j < m && !fails; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
            if (made == MOVE_REFUSED)
                continue;
            legal = true;
            fails = made != MOVE_MADE || !SolveSmallMaterialNode(*after);
        }
        if (legal ? !fails : next->m_nBlackKingChecker >= 0)
            return true;
    }
    return false;
}

bool SolveSmallMaterialNode(TChessboard& p)
{
    // The mating move itself is not recorded here yet; the test answers as
    // the mate-in-one test does.
    return p.m_nMoves >= 1 && HasWhiteMateInOne(p);
}
