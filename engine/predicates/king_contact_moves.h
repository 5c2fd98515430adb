// Can a white piece step next to the black king where it stays, guarded
// and out of reach of every black piece but the king?
#pragma once

#include "board/chessboard.h"

// The white line piece on the square can move along its line (nothing
// between, no pin broken) onto a square next to the black king that holds
// no white piece, where, with the piece gone from its square, no unpinned
// black piece other than the king attacks and another white piece (the
// king included) still guards. In check from a piece next to the black
// king, only the capture of that checker counts; in double check, no.
bool CanWhitePieceMoveNextToBlackKing(TChessboard& position, int square);
