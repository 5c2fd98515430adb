// Whether the material is such that the square-pair probes are worth their
// cost: White has few figures, or Black enough active material and a king
// with room.
#pragma once

#include "board/chessboard.h"

// Black's movable material: 1 per pawn and the value of each black figure
// that is neither pinned against its king nor boxed in (bishop and knight
// 3, rook 5, queen 9).
int BlackActiveMaterial(const TChessboard& position);
// The gate of the square-pair probes and of the thorough marking of the
// square-pair move lists.
bool PassesSquarePairMaterialGate(TChessboard& position);
