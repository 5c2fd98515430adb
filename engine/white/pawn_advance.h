// Judges a white pawn move in a pawn ending: after the pawn reached its
// square, does every Black move onto that square still leave White a
// promotion.
#pragma once

#include "board/chessboard.h"

// Position with Black to move, square the pawn's new square.
bool IsWhitePawnAdvanceProofAgainstCapture(TChessboard& position, int square);
