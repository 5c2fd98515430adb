// The exchange lists for the squares that Black's last move opened.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The last move was an en-passant capture by a black pawn: the pawn changed
// file onto a square that was empty before the move.
bool WasLastMoveBlackEnPassant(const TChessboard& position);
// The exchange entries of the square the last (Black) move left, and, after
// an en-passant capture, those of the taken pawn's square behind them;
// answers the number of entries written.
int EvaluateLastMoveVacatedSquares(const TChessboard& position, uint8_t* squares, uint8_t* flags);
