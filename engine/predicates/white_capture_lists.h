// White capture lists onto one square or by the king, for the probes that
// play White's captures.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white king's captures of black pieces on its neighbour squares, in
// the order below, below-left, below-right, above, above-left, above-right,
// left, right; no safety test (callers filter). Writes at most 8 moves.
uint8_t GenerateWhiteKingCaptures(const TChessboard& position, int file, int rank, TMove* out);
// White's moves onto the square: in check from elsewhere only a king step
// onto a square Black does not hold; otherwise every direct attacker that
// no pin holds back (the king first, its safety left to the move maker), a
// pawn reaching the eighth rank as a knight. Writes at most MAX_ATTACKERS
// moves.
uint8_t GenerateLegalWhiteCapturesOnSquare(TChessboard& position, int square, TMove* out);
