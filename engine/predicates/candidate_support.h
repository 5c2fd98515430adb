// Small tests the White candidate generator orders its moves by: whether a
// white piece may go to a square, and how much Black's pawns have to do.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white bishop, rook, queen or knight on `from` may move to `to` as far
// as the board and pins go (a check on the white king is not looked at).
bool CanWhitePieceMoveTo(const TChessboard& position, int from, int to);
// A weighted count of the moves of the black pawn on (file, rank), pins
// respected: a push 1 (2 for a first step with the double step open, 4 onto
// the first rank), a capture of a white piece 1 (4 onto the first rank).
uint8_t ScoreBlackPawnMoves(const TChessboard& position, int file, int rank);
// Black to move: the sum of the pawn scores, or with Black in check the
// legal evasions made by pawns (0 in double check).
uint8_t CountBlackPawnMobility(TChessboard& position);
