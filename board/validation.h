// Checking a position set up square by square and deriving its fields.
#pragma once

#include "board/chessboard.h"

// Derives counts, king squares, checkers, tracking slots and the black king's
// edge distance; throws ChessException on a position that is not chess. With
// reset set, the heuristics word and the class flags are cleared.
bool ValidatePosition(TChessboard& position, bool reset);
// The same work; answers false instead of throwing.
bool ValidatePositionQuiet(TChessboard& position, bool reset);
// "a1" .. "h8" (the letter in either case) to 0 .. 63; throws a std::string
// "Error in String2Square() " + text on a bad name.
int String2Square(const char* text);
