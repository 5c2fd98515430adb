// The problem's services that touch the search's per-thread state.
#pragma once

#include "board/chessboard.h"

// Sets SH_DONTLETFIGUREUNBLOCK, copies the search data's blocked-figure
// squares into the position's list, adds the candidate figures while there
// is room, and notes where the list was set (below the root each figure's
// root square is followed back); the parameters word follows.
void EnableDontLetFigureUnblock(TChessboard& position);
