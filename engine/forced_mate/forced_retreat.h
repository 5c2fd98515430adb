// A White check that leaves Black nothing better than undoing its last move:
// the key-white-figure heuristic keeps itself only when one exists.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// After a Black move from F to T, White to move: a White checking move after
// which every Black reply is illegal, a takeback T-F that repeats no
// position of the line within the search, or a move of another piece onto F
// after which Black has no escape left. 1 with the move in out[0], else 0
// (out untouched). The ply slots it uses come back as they were.
int FindWhiteMoveForcingBlackRetreat(TChessboard& position, TMove* out);
