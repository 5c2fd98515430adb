// Whether White, to move after a Black move, has a double check that leaves
// the black king at most two free squares.
#pragma once

#include "board/chessboard.h"

// Only men fronting a white line piece aimed at the black king are looked
// at, and only their checking moves are played (on child copies).
bool CanWhiteGiveDoubleCheck(TChessboard& position, int unused);
