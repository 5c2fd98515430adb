// Reading and writing the placement and side-to-move fields of a FEN into a position.
#pragma once

#include <string>

#include "board/chessboard.h"

// Writes the pieces of the placement field onto an empty board and answers
// whether White is to move (the second field, "w" when absent). Throws
// ChessException on a malformed placement; the position is not validated.
bool ReadFenPlacement(const std::string& fen, TChessboard& position);
// The placement field of a FEN for 64 square bytes (a1 first).
std::string WriteFenPlacement(const uint8_t squares[64]);
