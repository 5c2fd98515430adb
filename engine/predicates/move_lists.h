// Black's legal move list and the validity of a stored move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black's legal moves: the evasions in check, otherwise every piece's moves
// (a1 to h8) and the pass under a move-veto mode; answers the count.
int GenerateLegalBlackMoves(TChessboard& position, TMove* moves);
// A stored move (from a collection file or a line) may be played here: a
// pass where the veto mode allows one, otherwise one of the legal moves
// (the promotion kind must agree when one is given).
bool IsValidMove(TChessboard& position, const TMove& move);
