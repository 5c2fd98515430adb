// A narrow mating search by checks: every White check must leave Black at
// most one reply that does not run into a mate in one.
#pragma once

#include "board/chessboard.h"

// White to move: a chain of checks, each leaving Black a single escaping
// reply (replies onto `ignored`, 0-63, do not count; 255 for none), ends
// in a position where Black has none, within the plies left. Checks whose
// checking man Black can simply take are dropped, and a line that repeats
// an earlier position of its own line is not followed. The position is
// left as it was; the ply slots below it are used.
bool SearchWhiteCandidateReplies(TChessboard& position, int ignored);
