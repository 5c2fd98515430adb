// Plain exhaustive mate search over the perft-verified analysis makers: the
// reference the search and its rules are checked against.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"

namespace brute {

inline bool IsMated(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    if (GenerateLegalMoves(p, moves, MAX_MOVES) != 0)
        return false;
    return p.IsWhiteToMove() ? p.m_nWhiteKingChecker >= 0 : p.m_nBlackKingChecker >= 0;
}

inline uint8_t MakeLegal(TChessboard& next, TMove* move)
{
    return next.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(next, move) : MakeBlackMoveForAnalysis(next, move, 0);
}

// The move makers need plies left after every move; a search of `plies`
// plies runs on a copy whose plies-left count has room, in high slots of the
// ply stack that the caller's chain does not use.
inline TChessboard& WithRoom(TChessboard& p, int plies)
{
    if (p.m_nMoves > plies + 1)
        return p;
    TChessboard* lifted = &p.m_pSearchData->m_pPlyStack[PLY_STACK_SIZE - 2 - 2 * plies];
    std::memcpy(static_cast<void*>(lifted), &p, sizeof p);
    lifted->m_nMoves = static_cast<uint16_t>(PLY_STACK_SIZE - 3 - 2 * plies - (p.IsWhiteToMove() ? 0 : 1));
    return *lifted;
}

inline bool WhiteMatesWithin(TChessboard& position, int plies);

// White's move, made on the next ply of p, mates within `plies` plies.
inline bool MoveMates(TChessboard& p, TMove move, int plies)
{
    TChessboard* next = CopyToNextPly(p);
    MakeLegal(*next, &move);
    TMove replies[MAX_MOVES];
    const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
    if (m == 0)
        return next->m_nBlackKingChecker >= 0;  // else stalemate
    if (plies < 3)
        return false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(*next);
        MakeLegal(*after, &replies[j]);
        if (!WhiteMatesWithin(*after, plies - 2))
            return false;
    }
    return true;
}

// White, to move, mates within `plies` plies (odd) against every defence.
inline bool WhiteMatesWithin(TChessboard& position, int plies)
{
    if (plies < 1)
        return false;
    TChessboard& p = WithRoom(position, plies);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (MoveMates(p, moves[i], plies))
            return true;
    return false;
}

// Every first move of White that mates within `plies` plies.
inline std::vector<TMove> Keys(TChessboard& position, int plies)
{
    TChessboard& p = WithRoom(position, plies);
    std::vector<TMove> keys;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (MoveMates(p, moves[i], plies))
            keys.push_back(moves[i]);
    return keys;
}

}  // namespace brute
