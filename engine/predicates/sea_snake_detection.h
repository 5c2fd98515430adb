// The sea snake at the root: White's first moves after which the set-up
// arises, and the pawn runs that rule it out.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Some black pawn runs to promotion unhindered (pawns from a1 upward).
bool HasUnstoppableBlackPawnRun(TChessboard& position);
// The black pawn on the square runs through: nothing stands on its way
// down, no white pawn beside a square of it, and White can take on none of
// its squares; a second-rank pawn with a neighbour pawn White cannot take.
bool IsBlackPawnRunUnstoppable(TChessboard& position, int square);
// Plays the listed White moves from the root position and keeps, in the
// problem's move filter, those after which (or after Black's only defence)
// the same sea-snake set-up arises; the record, walk and sets go to the
// search data. A stop aimed at every thread ends the loop.
bool DetectSeaSnake(TChessboard& position, int count, const TMove* moves);
// The same one full move deeper: White's first moves that leave Black a
// single reply, then the detection from there.
bool DetectSeaSnakeTwoMovesAhead(TChessboard& position);
// White's moves after which Black has exactly one reply that does not lose
// at once and then exactly one black piece can move safely; written to the
// output (room for MAX_MOVES), their count returned.
int ListWhiteMovesWithForcedReply(TChessboard& position, TMove* out);
