// Can Black take a White piece, and the pawn shortcut of the pin tests, as
// the defence filter's tests ask them.
#pragma once

#include "board/chessboard.h"

// Black, to move, can take the White piece on square: with the king when
// White does not guard the square, or with a piece its pin allows.
bool CanBlackTakeWhitePieceOn(TChessboard& position, int square);

// A pawn next to its own king whose pin the filter's tests need not ask:
// on the king's file with the square ahead free, or diagonally in front of
// the king with the edge or an enemy piece beyond.
bool IsWhitePawnFreeOfPinTest(const TChessboard& position, int square);
bool IsBlackPawnFreeOfPinTest(const TChessboard& position, int square);
