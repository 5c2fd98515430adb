// White moves worth trying when a black node looks for a mate shorter than
// the plies it still has.
#pragma once

#include "board/chessboard.h"

// The white king can step into direct opposition (two apart on the black
// king's file or rank) with a move after which every black reply is mated
// by the short probe. False at once when the kings are more than three
// squares apart.
bool HasQuickMateByKingOpposition(TChessboard& position);
// White's moves (evasions in check) that give check, threaten mate, or win
// material while Black's king has no more free squares than the capture
// earns it; written to `moves` in generation order. Returns their number.
int CollectQuickerMateWhiteMoves(TChessboard& position, TMove* moves);
// Appends to the first `count` moves White's safe captures on `square`
// that threaten mate within two moves; a capture already among them is not
// added again. Returns the new count.
int AppendWhiteCapturesOfSquare(TChessboard& position, int square, int count, TMove* moves);
