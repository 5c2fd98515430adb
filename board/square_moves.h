// White's moves onto one square, and following a piece of the root position
// through the line.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The White moves that end on the square (en passant: that take the pawn on
// it); promotions as queen, knight, rook, bishop. Pawn pushes are not listed.
// At most `capacity` records are written.
uint8_t GenerateWhiteMovesOntoSquare(const TChessboard& position, TMove* out, int capacity, int square);
// The same set, finding the pieces through the tracked squares; only while
// tracking is on.
uint8_t GenerateWhiteMovesOntoSquareTracked(const TChessboard& position, TMove* out, int capacity, int square);
// Where the piece that stood on square at the root of the line stands now;
// 255 when a move ended on its square.
uint8_t TraceSquareFromRoot(const TChessboard& position, int square);
// The same for a square of the position after the line's first move.
uint8_t TraceSquareFromFirstMove(const TChessboard& position, int square);
