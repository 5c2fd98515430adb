// Captures of black figures (bishops, rooks, queens, knights) by one White
// piece, as the defence filter weighs them.
#pragma once

#include "board/chessboard.h"

// The White piece on square has a capture that wins a black figure: the
// king takes one Black does not guard; a pawn takes any figure its pin
// allows; a bishop, rook, queen or knight takes a figure worth more, or one
// that no Black piece but a distant king defends. While only White's rooks
// count as capturers (SH_SWEEPINGWHITEROOK) other line pieces and knights
// win nothing. Checks against the white king are not looked at.
bool CanWhitePieceCaptureBlackFigure(TChessboard& position, int square);
