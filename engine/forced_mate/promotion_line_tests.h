// Whether a white pawn's promotion move is playable and safe, with White's
// estimated gain from it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Writes to out[0] 1 when the pawn on (pawnFile, pawnRank) may go to
// (targetFile, targetRank) (White not in check, no pin broken, the square
// empty for a push or holding a black piece for a capture) and Black does
// not then guard the square, else 0; to out[1] the estimated gain, 8 for a
// safe promotion and 0 otherwise.
// For a black pawn on its second rank the same for Black: usable when Black
// is not in check from another square and no pin holds the pawn, unless
// White ends the exchange on the square with the new queen taken; the gain
// is 8 less what White wins in the swap-off on the square (cheapest men
// first, kings last), e.g. a lone capturer's value less the pawn when Black
// retakes.
void TestMoveAlongKingLine(TChessboard& position, uint8_t* out, int pawnFile, int pawnRank, int targetFile,
                           int targetRank);
