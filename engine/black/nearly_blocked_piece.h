// Is a black figure, just moved, almost boxed in: a move of a hemmed-in
// figure that still leaves it a safe square is one the blocked-figure plan
// wants to see tried early.
#pragma once

#include "board/chessboard.h"

// After Black's move (White to move): the figure on the move's to-square has
// at most one free way (an empty neighbour in its directions with the next
// square beyond empty too; for a knight a target without a black piece),
// does not stand en prise after taking little, and a line from it reaches a
// square it could go to safely (a White piece worth as much, or a square no
// white pawn takes on that White does not attack or Black guards twice).
// A knight always answers false. The board is only read.
bool IsBlackPieceNearlyBlocked(const TChessboard& position, const TMove& move);
