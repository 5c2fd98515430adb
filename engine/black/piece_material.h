// The figure material of one side: 9 a queen, 5 a rook, 3 a bishop or a
// knight; pawns not counted. Kept in a byte.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

uint8_t WhitePieceMaterial(const TChessboard& position);
uint8_t BlackPieceMaterial(const TChessboard& position);
// The material Black stands to lose on the board (9, 5, 3, 1 or 0).
int16_t EstimateBlackMaterialAtRisk(TChessboard& position);
