// Exact short mate tests for positions with very little material.
#pragma once

#include "board/chessboard.h"

// White, to move, has a move after which every legal reply is met by a
// mate in one, or which checkmates.
bool SolveSmallMaterial(TChessboard& position);
// White, to move, mates in one.
bool SolveSmallMaterialNode(TChessboard& position);
