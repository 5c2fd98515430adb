// The coarse ordering of White's moves for the forced-mate board tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white queen the patterns follow: the tracked one with tracking on,
// else the first from a1; -1 for none.
int FindFollowedWhiteQueen(const TChessboard& position);
// Keys mates first (-128), then captures of a black rook that keep the
// white queen safe (-64), then double checks and safe queen checks (-32);
// other moves keep their key, and a move that cannot be played gets 127.
// Sorts the list by key and answers how many moves can be played.
uint8_t ScoreAndSortWhiteMovesByThreat(TChessboard& position, TMove* moves, int count);
