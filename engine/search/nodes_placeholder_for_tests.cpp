// TEMPORARY: plain exhaustive stand-ins for the search nodes, so that the
// probes link and can be tested before the real nodes are merged. Delete
// this file once the nodes are on the branch.
#include <cstring>

#include "board/mate_tests.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"

int8_t FindMateWhiteNode(TChessboard& p, bool)
{
    if (p.m_nMoves < 1)
        return NODE_NO_MATE;
    if (p.m_nMoves == 1)
        return HasWhiteMateInOne(p) ? NODE_MATE : NODE_NO_MATE;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        if (FindMateBlackNode(*next) > 0)
            return NODE_MATE;
    }
    return NODE_NO_MATE;
}

int8_t FindMateBlackNode(TChessboard& p)
{
    TMove replies[MAX_MOVES];
    const int m = GenerateBlackMovesWithPass(p, replies);
    bool any = false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE || FindMateWhiteNode(*after, false) <= 0)
            return NODE_NO_MATE;
        any = true;
    }
    return (any || p.m_nBlackKingChecker >= 0) ? NODE_MATE : NODE_NO_MATE;
}

int8_t EnterBlackNode(TChessboard& p) { return FindMateBlackNode(p); }

uint8_t MakeBlackPassMove(TChessboard& child)
{
    const TChessboard* parent = child.m_pParent;
    if (parent && parent->m_nBlackKingChecker >= 0)
        return 0;
    const int king = child.BlackKingSquare();
    child.m_LastMove = MakeMove(king, king, 0);
    child.m_nBlackKingChecker = -1;
    --child.m_nMoves;
    return 1;
}

bool PushNullMove(TChessboard& p)
{
    TChessboard* copy = CopyToNextPly(p);
    return MakeBlackPassMove(*copy) && copy->m_nMoves >= 1 && HasWhiteMateInOne(*copy);
}
