// In how many bishop moves a black piece could travel between a set of
// squares and its own square without being taken.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Breadth-first over bishop moves from the frontier (the caller sets every
// distance to -1 and the start squares to 0 and puts them in the frontier).
// A reached square joins the next frontier when it is the piece's own square
// `piece` or White cannot take there (next to the white king only when Black
// guards it, the piece lifted). Answers 0; the frontier is left empty.
int ComputeSafeBlackBishopDistances(TChessboard& position, int8_t* distances, TSquareSet& frontier, int piece);
