// The line repetition walk the mating-move collectors ask about a Black
// move that goes back. Its home is with the candidate probe's repetition
// tests; until that lands the walk lives here, whole.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The position repeats, with the same side to move, an earlier position of
// its line four or more plies up (every move in between reversible, equal
// squares, equal black castling state): the plies left of that earlier
// position when it is not 0 and within the problem's working plies, else 0.
uint16_t FindSameSideRepetition(const TChessboard& position);
// Black's castling state of a position worked out along its line: 0 unless
// the black king stands on e8 and a black rook on a8 or h8; otherwise 0
// when some move of the line ended on e8, else 2 for a8 and 1 for h8 where
// the rook stood there at the root too and no move of the line ended there.
int BlackCastlingCode(const TChessboard& position);
