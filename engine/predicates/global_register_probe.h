// Pruning a black node by the precalculated global register: with the
// black pawns that play no part near either king taken off, can White
// still mate in time?
#pragma once

#include "board/chessboard.h"

// The position (White to move, after Black's move) with its idle black
// pawns removed has a register value of no mate, or of a mate longer than
// the plies left + 2: the node may be pruned. A heuristic: the pawns
// removed may have hemmed in their own king or given Black the moves that
// save him from stalemate (the second case is guarded), so only a caller
// acting under a special heuristic may prune on it. The position is left
// changed (pawns off, counts lowered, class flag 0x800 as the lookup
// decided): the caller saves and restores it.
bool ProbeGlobalRegisterMate(TChessboard& position);
