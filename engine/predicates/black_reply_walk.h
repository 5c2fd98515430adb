// A walk over Black's replies played on the next ply slot, shared by the
// probes that ask something of every reply or of some reply.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/runtime/search_move_makers.h"

// How a walk over Black's replies ended.
enum class TReplyWalk : uint8_t { Done, Stopped, GivenUp };

// Plays Black's moves (the evasions in check, else every piece's moves and,
// with withPass, the pass where the veto mode allows it) on the next ply
// slot; visit(move, after) is called for each one the maker accepts and
// stops the walk by answering true. A reply that gives the line up for
// White ends the walk at once.
template <class Visit>
TReplyWalk WalkBlackReplies(TChessboard& position, Visit&& visit, bool withPass = true)
{
    TMove moves[MAX_MOVES];
    const int n = withPass ? GenerateBlackMovesWithPass(position, moves, MAX_MOVES)
                           : GenerateBlackMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_NO_MATE_LEFT)
            return TReplyWalk::GivenUp;
        if (made && visit(moves[i], *next))
            return TReplyWalk::Stopped;
    }
    return TReplyWalk::Done;
}
