// Keying White's moves by the position each one leads to.
#pragma once

#include <algorithm>

#include "board/chessboard.h"
#include "board/move_makers.h"
#include "board/notation.h"
#include "engine/runtime/search_move_makers.h"

// Plays each White move on the next ply slot and keys it by key(move,
// position after it); a move the makers refuse gets 127. The list is then
// sorted by the signed key, lowest first (equal keys keep their order).
template <typename Key>
void KeyAndSortWhiteMoves(TChessboard& position, TMove* moves, int count, Key key)
{
    for (int i = 0; i < count; ++i) {
        TChessboard* child = CopyToNextPly(position);
        TMove move = moves[i];
        moves[i].m_nScore = MakeWhiteMove(*child, &move) == MOVE_MADE ? key(move, *child) : int8_t{127};
    }
    std::stable_sort(moves, moves + count,
                     [](const TMove& a, const TMove& b) { return CompareMoveKeysSigned(a, b) < 0; });
}
