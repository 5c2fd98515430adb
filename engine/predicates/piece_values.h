// The piece values of the material counts outside the search's own rules
// (forks, the program's own move): king 10, queen 9, rook 5, bishop and
// knight 3, pawn 1, an empty square 0.
#pragma once

#include <cstdint>

int EnginePieceValue(uint8_t piece);
