#include "engine/runtime/small_material.h"

#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"

bool SolveSmallMaterial(TChessboard& p)
{
    // Move lists of 248 entries each, as the generators promise.
    TMove moves[MAX_MOVES];
    int n = 0;
    if (p.m_nWhiteKingChecker >= 0) {
        n = GenerateWhiteEvasions(p, moves);
    } else {
        for (int s = 0; s < 64 && n < MAX_MOVES - 32; ++s)
            if (p.m_Squares[s] & WHITE)
                n += GetWhitePieceMoves(p, s, moves + n);
    }
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        TMove replies[MAX_MOVES];
        int m = 0;
        if (next->m_nBlackKingChecker >= 0) {
            m = GenerateBlackEvasions(*next, replies);
        } else {
            for (int s = 0; s < 64 && m < MAX_MOVES - 32; ++s)
                if (next->m_Squares[s] & BLACK)
                    m += GetBlackPieceMoves(*next, s, replies + m);
            if (next->m_nVetoMode & 3)
                replies[m++] = MakeMove(next->BlackKingSquare(), next->BlackKingSquare(), 0);
        }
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
