// The mate tests of one given White move; the move maker of the mate tests
// (PlayWhiteMoveForMateTest) is a mode of the White move maker.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

#include "board/move_makers.h"

// The White move, made on the next ply slot, checkmates.
bool IsMateByWhiteMove(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByWhiteMove(TChessboard& position, int from, int to);
bool IsMateByWhiteMove(TChessboard& position, int from, int to, int promotion);
// Castling from e1 to the given square mates.
bool IsMateByWhiteCastling(TChessboard& position, int kingTo);
