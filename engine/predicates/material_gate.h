// The material gate of the square-pair probe and of the black promotion
// test: whether the material on the board makes such a probe worth it.
#pragma once

#include "board/chessboard.h"

// True when White has few figures against Black's, when Black keeps pawns
// low with the king kept on the edge, or when Black's movable figures
// outweigh White's by half again and the black king has three free squares.
bool PassesSquarePairMaterialGate(TChessboard& position);
