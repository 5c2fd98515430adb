// TEMPORARY: a plain exhaustive root search that stands in for the mate
// search's root until the real one is merged, so that the solve entry, the
// console front end and their tests can run. Delete this file then.
#include <cstring>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "problem/chess_problem.h"

namespace {

bool Stopped(const TChessboard& p)
{
    return p.m_pProblem && p.m_pProblem->m_nInterrupt.load(std::memory_order_relaxed) == 3;
}

uint8_t MakeLegal(TChessboard& next, TMove* move)
{
    return next.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(next, move) : MakeBlackMoveForAnalysis(next, move, 0);
}

TChessboard& WithRoom(TChessboard& p, int plies)
{
    if (p.m_nMoves > plies + 1)
        return p;
    TChessboard* lifted = &p.m_pSearchData->m_pPlyStack[PLY_STACK_SIZE - 2 - 2 * plies];
    std::memcpy(static_cast<void*>(lifted), &p, sizeof p);
    lifted->m_nMoves = static_cast<uint16_t>(PLY_STACK_SIZE - 3 - 2 * plies - (p.IsWhiteToMove() ? 0 : 1));
    return *lifted;
}

bool WhiteMates(TChessboard& position, int plies);

bool MoveMates(TChessboard& p, TMove move, int plies)
{
    TChessboard* next = CopyToNextPly(p);
    MakeLegal(*next, &move);
    TMove replies[MAX_MOVES];
    const int m = GenerateLegalMoves(*next, replies);
    if (m == 0)
        return next->m_nBlackKingChecker >= 0;
    if (plies < 3 || Stopped(p))
        return false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(*next);
        MakeLegal(*after, &replies[j]);
        if (!WhiteMates(*after, plies - 2))
            return false;
    }
    return true;
}

bool WhiteMates(TChessboard& position, int plies)
{
    if (plies < 1 || Stopped(position))
        return false;
    TChessboard& p = WithRoom(position, plies);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves);
    for (int i = 0; i < n; ++i)
        if (MoveMates(p, moves[i], plies))
            return true;
    return false;
}

}  // namespace

int8_t FindMateAtRoot(TChessboard* position, uint16_t plies, TMoveList* results, uint8_t /*stopBeforeFinalPass*/,
                      uint8_t /*mayAskThreads*/, uint8_t /*clearRegister*/, uint8_t /*prepareOnly*/,
                      uint8_t /*reportRootEnd*/, uint8_t /*firstPass*/)
{
    TChessProblem* problem = position->m_pProblem;
    const bool allSolutions = problem && (problem->m_nSolveMode & 2);
    TChessboard& p = WithRoom(*position, plies);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves);
    int8_t found = 0;
    for (int i = 0; i < n && !Stopped(p); ++i) {
        if (!MoveMates(p, moves[i], plies) || Stopped(p))
            continue;
        TMove key = moves[i];
        key.m_nScore = 0;
        results->Add(key);
        if (problem)
            problem->AddFoundMove(key);
        found = 1;
        if (!allSolutions)
            break;
    }
    return found;
}

bool DecideGlobalRegisterFlag(TChessboard& position, TGlobalRegisterVariant /*variant*/)
{
    position.m_wClassFlags = static_cast<uint16_t>(position.m_wClassFlags & ~CLASS_GLOBAL_REGISTER);
    return false;
}
