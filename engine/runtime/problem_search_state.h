// The problem's services that touch the search's per-thread state.
#pragma once

#include "board/chessboard.h"

// Sets SH_DONTLETFIGUREUNBLOCK and copies the search data's blocked-figure
// squares into the position's list.
void EnableDontLetFigureUnblock(TChessboard& position);
