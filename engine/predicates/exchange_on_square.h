// The exchange lists of one square: the threatened pieces whose lines run
// through the square, each with a flag byte, for the threat balance of the
// black-defence filters.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Writes the entries for square from the start of both lists and answers
// their number. For now it lists nothing: an empty list gives the threat
// balance 0, so a Black move keeps the ordering key it had.
int EvaluateExchangeOnSquare(const TChessboard& position, int square, uint8_t* squares, uint8_t* flags);
