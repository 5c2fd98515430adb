// The sea snake at the root: White's first moves after which the set-up
// arises, and the pawn runs that rule it out.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Some black pawn runs to promotion unhindered (pawns from a1 upward).
bool HasUnstoppableBlackPawnRun(TChessboard& position);
// The black pawn on the square runs through: nothing stands on its way
// down, no white pawn beside a square of it, and White can take on none of
// its squares; a second-rank pawn with a neighbour pawn White cannot take.
bool IsBlackPawnRunUnstoppable(TChessboard& position, int square);
