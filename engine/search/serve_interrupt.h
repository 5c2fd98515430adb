// The problem's interrupt state (pause, skip, stop) as a move loop of the
// search or of a probe sees it before each move.
#pragma once

#include "board/chessboard.h"

enum class TInterruptAction { Go, Leave, Skipped };

// Waits out a pause, ends the loop on a stop aimed at this thread or at all,
// and serves a skip: below the skip's ply the loop ends; at it, with a
// reorder mode and allowReorder, the move just searched is put back (mode 1
// swaps it with move i, any other mode moves it to the end) and i steps back
// to it. The interrupt state saved before the skip is then restored.
// Without a problem the loop goes on.
TInterruptAction ServeInterrupt(TChessboard& position, TMove* moves, int& count, int& i, bool allowReorder);
