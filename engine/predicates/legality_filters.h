// Legality filters: pseudo-legal move lists of one side cut to the legal
// moves in place, keeping their order.
#pragma once

#include "board/chessboard.h"

// Black to move; answers the new count. A pass (from == to) stays while
// Black is not in check.
int FilterLegalBlackMoves(TChessboard& position, TMove* moves, int count);
// White to move; the same.
int FilterLegalWhiteMoves(TChessboard& position, TMove* moves, int count);
// The pin rule alone for White (king moves and moves that leave a check
// unanswered are kept), unless the single-queen mate heuristic is on, when
// it is FilterLegalWhiteMoves.
int FilterPinnedWhiteMoves(TChessboard& position, TMove* moves, int count);
