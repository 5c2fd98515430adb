// Attack questions about one square with a second square taken as empty
// for the test (IsSquareAttackedByBlackWithVacatedSquare is the search's
// own, in engine/predicates/white_attacking_moves.h).
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// IsSquareAttackedByBlackIgnoringKing with the vacated square empty.
bool IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(TChessboard& position, int file, int rank, int vacated);
// FindBlackAttacker with the vacated square empty; out as it writes it.
bool FindBlackAttackerWithVacatedSquare(TChessboard& position, int file, int rank, uint8_t* out, int vacated);
