// The grade of a checkmate of Black, as the window marks key moves and
// mates: a pure mate (no square of the king's field covered twice) is a
// model mate, and an ideal mate when every White man takes part.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// For a position in which Black is checkmated: 0 an ordinary mate, 1 a
// model mate, 2 an ideal mate. Reads the squares only.
uint8_t ClassifyMateKind(const TChessboard& position);
