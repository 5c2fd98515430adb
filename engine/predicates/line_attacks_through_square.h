// White line pieces that look through an empty square at a black piece they
// can win.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// One entry per direction (eight) or per listed line piece (at most six).
constexpr int MAX_LINE_ATTACKS_THROUGH_SQUARE = 8;

// For the empty square: the black pieces (king included, pawns not) that a
// white queen, rook or bishop sees through it and wins, either because the
// target is worth more than the attacker or because Black cannot take
// back. Writes the targets and the attackers pairwise; answers the count.
int FindWinningLineAttacksThroughSquare(TChessboard& position, int square, uint8_t* targets, uint8_t* attackers);
