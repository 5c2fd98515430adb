// Lists of the pieces of one colour that attack or can reach a square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// A black piece other than the king, not pinned against its king, can take
// on the square; its square is written to output (pawns, knights, then line
// pieces).
bool FindUnpinnedBlackAttackerExceptKing(const TChessboard& position, int file, int rank, uint8_t* output);
// A black piece other than the king, not pinned, can move onto the empty
// square; its file and rank are written to output.
bool FindUnpinnedBlackPieceMovingToSquare(const TChessboard& position, int file, int rank, int8_t* output);
