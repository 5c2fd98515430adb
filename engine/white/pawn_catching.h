// Whether White's pieces stop advanced black pawns in time: a small
// exhaustive chase of one black pawn by one white piece, and the split of
// two black pawns between the white king and White's one figure.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The piece on `piece` takes the black pawn on `pawn` (a white pawn: blocks
// it from the square below) within `plies` plies against every defence. The
// pawn and the piece are followed as they move. Callers pass 3 with White to
// move and 2 with Black to move. The moves are made on the ply stack; the
// position is not changed.
bool CanWhitePieceCatchBlackPawn(TChessboard& position, int pawn, int piece, uint8_t plies);
// Exactly two listed squares hold black pawns, and the white king catches
// one of them and White's figure the other.
bool CanWhiteCatchBothBlackPawns(TChessboard& position, const TSmallByteSet& squares);
