// White's moves that serve a pair of squares next to the black king.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Writes the White moves that serve the pair (a, b), each with its mark in
// the ordering byte (2 for a checking move), and answers their number.
// For now it lists none.
int CollectWhiteMovesForSquarePair(TChessboard& position, int fileA, int rankA, int fileB, int rankB, TMove* moves);
