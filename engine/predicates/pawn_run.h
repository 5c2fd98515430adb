// Whether Black's last move helped a black pawn on its way to promotion:
// a square of its path that White covered is no longer covered, or a
// square where White can take has become one where Black can take back.
// The position must have a parent; it comes back byte for byte.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

bool DidLastMoveHelpBlackPawnRun(TChessboard& position, int square);
// The first square of the set holding a black pawn whose run the last
// move helped answers true.
bool DidLastMoveHelpListedBlackPawnRun(TChessboard& position, const TSmallByteSet& squares);
