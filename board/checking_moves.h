// White's checking moves, found from the geometry between each white piece
// and the black king.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Every White move that gives check directly or by discovery, pseudo-legal:
// moves of pinned pieces and king steps into attack may be among them. Each
// move is listed once; the score byte is left alone. At most `capacity`
// records are written.
int GenerateWhiteCheckingMoves(const TChessboard& position, TMove* out, int capacity);
// The same moves of the one white piece on square (0 for anything else).
uint8_t GenerateWhitePieceCheckingMoves(const TChessboard& position, int square, TMove* out, int capacity);

// The white king's steps that leave its line to the black king, and the
// castlings whose rook then checks a black king on the first rank.
uint8_t GenerateWhiteKingMovesWithCastling(const TChessboard& position, int file, int rank, TMove* out, int capacity);
