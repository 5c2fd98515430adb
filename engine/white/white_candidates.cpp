// White's candidate moves at a white node and their ordering.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "engine/predicates/material_probes.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

int GenerateWhiteMovesWithHeuristics(TChessboard& position, int count, TMove* moves, bool* mateFound,
                                     uint8_t* generatorFlag, bool /*nearEnd*/, bool* retry)
{
    // Until the heuristic generator filters and scores, every legal move is
    // a candidate, in generation order.
    if (mateFound)
        *mateFound = false;
    if (generatorFlag)
        *generatorFlag = 0;
    if (retry)
        *retry = false;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard* copy = CopyToNextPly(position);
        if (MakeWhiteMoveForAnalysis(*copy, &move) == MOVE_REFUSED)
            continue;
        moves[kept++] = moves[i];
    }
    return kept;
}

int PrepareRootPass(TChessboard& position, TMove* /*moves*/, int* /*count*/)
{
    // The selection of special heuristics is not built yet: the root keeps
    // its list and searches without heuristics.
    position.m_nHeuristics = 0;
    position.m_nHeurParams = 0;
    return 0;
}

uint8_t ScoreAndSortWhiteMoves(TChessboard& position, int count, TMove* moves)
{
    int playable = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard* copy = CopyToNextPly(position);
        if (MakeWhiteMove(*copy, &move) == MOVE_REFUSED) {
            moves[i].m_nScore = MOVE_DROPPED;
            continue;
        }
        ++playable;
        int key = 0;
        if (copy->m_nBlackKingChecker >= 0)
            key = -8;
        else if (PushNullMove(*copy))
            key = -4;
        const int to = moves[i].m_nTo;
        // PushNullMove used the slot after the copy; the copy is intact.
        if (moves[i].PromotionKind() == KIND_QUEEN) {
            if (!CanBlackTakeOn(*copy, to))
                key -= 4;
        } else if (PieceKind(copy->m_Squares[to]) >= KIND_BISHOP && CanBlackTakeOn(*copy, to)) {
            key += 2;
        }
        // A move that leaves Black a gainful promotion comes later.
        if (BestBlackPromotionGain(*copy) != 0)
            key += 4;
        moves[i].m_nScore = static_cast<int8_t>(key);
    }
    std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.m_nScore < b.m_nScore; });
    return static_cast<uint8_t>(playable);
}
