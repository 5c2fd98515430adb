// Can White, moving its queen alone, bring about a given board whatever
// Black does? The candidate generator asks it to learn whether the queen can
// lose a tempo; the line tried is kept as a tree of moves, which on success
// holds the proof.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

// A move and the replies or answers that follow it; a White pass is a1-a1.
struct TMoveTreeNode {
    TMove m_Move;
    std::vector<TMoveTreeNode> m_Children;
};

// Appends {move, no children} and answers the new node's child list.
std::vector<TMoveTreeNode>& PushMoveEntry(std::vector<TMoveTreeNode>& nodes, const TMove& move);
// Removes the node whose move has the move's from and to squares.
void EraseMoveEntry(std::vector<TMoveTreeNode>& nodes, const TMove& move);

// The search of the queen's lines within `plies` (odd: White to move). A
// White node succeeds on the target's squares, on winning the black queen
// with its own queen safe, or by a queen move (or, with the waiting flag, a
// pass) after which the search goes on; a Black node succeeds when every
// legal reply is answered: Black mated, mated at once after it, or the
// search going on. A stalemate is no success.
bool SearchForBoard(TChessboard& position, int plies, std::vector<TMoveTreeNode>& nodes, const TChessboard& target,
                    uint8_t kingFlag, uint8_t waitingFlag);
// The entry: its White node is SearchForBoard's; its Black node follows the
// black king's legal moves only.
bool IsBoardReachable(TChessboard& position, int plies, std::vector<TMoveTreeNode>& nodes, const TChessboard& target,
                      uint8_t passFlag, uint8_t singleMoveFlag);
