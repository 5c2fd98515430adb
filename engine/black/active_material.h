// Black's movable material.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// 1 for each black pawn, and the value of each black figure (bishop and
// knight 3, rook 5, queen 9) that is neither pinned against its king nor
// without a move.
int16_t BlackActiveMaterial(const TChessboard& position);
// The same without the pawns: the value of Black's figures that can act.
int16_t BlackActiveFigureMaterial(const TChessboard& position);
