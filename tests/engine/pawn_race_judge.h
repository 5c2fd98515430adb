// A bounded exhaustive judge of pawn races for the pawn tests: can White,
// to move, force a queen that Black cannot take at once within so many
// moves, against every Black defence.
#pragma once

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"

namespace pawn_race {

// The queen White just made on `to` cannot be taken at once; the replies
// of the position after the promotion are given.
inline bool IsNewQueenSafe(const TMove* replies, int count, int to)
{
    for (int j = 0; j < count; ++j)
        if (replies[j].m_nTo == to)
            return false;
    return true;
}

// Plays each White move of the race (under-promotions left out) on the
// next ply and hands visit the move, the position after it and Black's
// legal replies there; visit answers true to stop.
template <class Visit>
bool ForEachRaceMove(TChessboard& p, Visit&& visit)
{
    TMove list[MAX_MOVES];
    const int n = GenerateLegalMoves(p, list, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove move = list[i];
        const int promotion = move.PromotionKind();
        if (promotion && promotion != KIND_QUEEN)
            continue;
        TChessboard* after = CopyToNextPly(p);
        MakeWhiteMoveForAnalysis(*after, &move);
        TMove replies[MAX_MOVES];
        const int r = GenerateLegalMoves(*after, replies, MAX_MOVES);
        if (visit(move, *after, replies, r))
            return true;
    }
    return false;
}

inline bool SafeQueenWithin(TChessboard& p, int moves)
{
    return ForEachRaceMove(p, [&](const TMove& move, TChessboard& after, TMove* replies, int r) {
        if (move.PromotionKind())
            return IsNewQueenSafe(replies, r, move.m_nTo);
        if (moves == 1 || r == 0)
            return false;
        for (int j = 0; j < r; ++j) {
            TMove reply = replies[j];
            TChessboard* next = CopyToNextPly(after);
            MakeBlackMoveForAnalysis(*next, &reply, 0);
            if (!SafeQueenWithin(*next, moves - 1))
                return false;
        }
        return true;
    });
}

}  // namespace pawn_race
