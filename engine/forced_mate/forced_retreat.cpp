#include "engine/forced_mate/forced_retreat.h"

#include <cstring>

#include "board/checking_moves.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_mobility.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/probe_services.h"
#include "problem/chess_problem.h"

namespace {

// The move that led to the position was made by a pawn or captured: no
// earlier position can come back across it. A pass is neither.
bool IsIrreversible(const TChessboard& a)
{
    const TChessboard* before = a.m_pParent;
    const TMove& m = a.m_LastMove;
    if (!before || m.IsPass())
        return false;
    return PieceKind(before->m_Squares[m.m_nFrom]) == KIND_PAWN || before->m_Squares[m.m_nTo] != 0;
}

// The takeback in k repeats an earlier position of the line within the
// search, with the same side to move.
bool RepeatsEarlierPosition(const TChessboard& k)
{
    // The takeback, White's check, Black's last move and White's move
    // before it must all be reversible.
    const TChessboard* x = &k;
    for (int i = 0; i < 4; ++i) {
        if (!x->m_pParent || IsIrreversible(*x))
            return false;
        x = x->m_pParent;
    }
    const uint16_t working = k.m_pProblem ? k.m_pProblem->m_nPlies : 0;
    for (;;) {
        if (std::memcmp(x->m_Squares, k.m_Squares, 64) == 0 &&
            BlackCastlingRightsByHistory(*x) == BlackCastlingRightsByHistory(k))
            return x->m_nMoves != 0 && x->m_nMoves <= working;
        for (int i = 0; i < 2; ++i) {
            if (!x->m_pParent || IsIrreversible(*x))
                return false;
            x = x->m_pParent;
        }
    }
}

// Every Black reply after the White move is answered.
bool ForcesRetreat(TChessboard& q, int vacated, int arrived)
{
    return VisitBlackReplies(
        q, [](const TMove&) { return false; },
        [&](const TMove& reply, uint8_t made, TChessboard& k) {
            if (made != MOVE_MADE)
                return false;
            if (reply.m_nFrom == arrived && reply.m_nTo == vacated)
                return !RepeatsEarlierPosition(k);
            if (reply.m_nTo != vacated || k.m_nMoves <= 1)
                return false;
            return !((k.m_nHeuristics & SH_SEASNAKE) ? HasBlackPieceMoveEscapingMate(k)
                                                     : HasBlackPieceMoveEscapingMateInOne(k));
        });
}

}  // namespace

int FindWhiteMoveForcingBlackRetreat(TChessboard& p, TMove* out)
{
    if (p.m_nMoves < 2 || !p.m_pSearchData)
        return 0;
    // 1. The two ply slots this search writes are the caller's scratch.
    TChessboard* stack = p.m_pSearchData->m_pPlyStack;
    TChessboard saved[2];
    std::memcpy(static_cast<void*>(&saved[0]), &stack[p.m_nMoves], sizeof(TChessboard));
    std::memcpy(static_cast<void*>(&saved[1]), &stack[p.m_nMoves - 1], sizeof(TChessboard));
    const int vacated = p.m_LastMove.m_nFrom, arrived = p.m_LastMove.m_nTo;
    // 2-5. White's checks, each tried against every reply.
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteCheckingMoves(p, moves, MAX_MOVES);
    int found = 0;
    for (int i = 0; i < n && !found; ++i) {
        TChessboard* q = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*q, &move) != MOVE_MADE)
            continue;
        if (ForcesRetreat(*q, vacated, arrived)) {
            out[0] = moves[i];
            found = 1;
        }
    }
    // 6. The slots back.
    std::memcpy(static_cast<void*>(&stack[p.m_nMoves]), &saved[0], sizeof(TChessboard));
    std::memcpy(static_cast<void*>(&stack[p.m_nMoves - 1]), &saved[1], sizeof(TChessboard));
    return found;
}
