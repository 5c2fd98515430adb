// Square tests of the safe-route searches and the sea-snake candidate
// search: pawn captures, squares covered by black pawns or bishops, first
// steps of black figures.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// A white pawn attacking the square whose own square is not in the skip set
// (the lower file first), or 255. Pins are not looked at.
uint8_t FindUnlistedWhitePawnAttacker(const TChessboard& position, int file, int rank, const TSmallByteSet& skip);
// A white pawn may legally take on the square (en passant judged on the
// square of the black pawn that made the double step).
bool CanWhitePawnTakeOnSquare(const TChessboard& position, int square);
// A white knight a knight's jump from the square that no pin holds, or 255.
uint8_t FindUnpinnedWhiteKnightAttacker(const TChessboard& position, int file, int rank);
// A black pawn above the square (or a black bishop below it) may take on it
// and White cannot take there with a pawn, a bishop or a knight.
bool IsSquareCoveredByBlackPawnOrBishop(const TChessboard& position, int file, int rank);
// The black figure on the square has an empty or white neighbour (a knight:
// target) in one of its directions; pins are not looked at.
bool HasBlackFigureFirstStep(const TChessboard& position, int square);
