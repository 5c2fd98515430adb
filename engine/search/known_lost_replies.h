// Whether every Black reply is already known to lose, from what the
// registers hold; no search is made.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Position with Black to move and n plies left. 1: every legal reply is a
// known loss within n - 1 plies (the temporary register's proven mates, or
// the exact values of a loaded global register), and also on checkmate;
// 255: every reply is lost or unknown, at least one unknown; 0: some reply
// is known to hold (no mate in time by the global register), a reply
// refutes at once, or stalemate. Answers of the temporary register that
// say "no mate" are treated as unknown.
uint8_t AreAllBlackRepliesKnownLost(TChessboard& position);
