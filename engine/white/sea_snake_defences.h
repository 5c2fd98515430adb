// Black's defences once the sea-snake rule is switched off, asked after
// White has answered a check, and the white king's step off its first rank
// that leaves every Black reply losing quickly.
#pragma once

#include "board/chessboard.h"

// Black to move, after a White move that took the piece that had given
// check: some Black reply holds once SH_SEASNAKE is off (a defence the
// move makers rate as holding, a promotion White cannot win, or a reply
// without a quick mate). A stalemated Black holds too; a mated one not.
bool CanBlackDefendWithoutSeaSnake(TChessboard& position);
// The same after a White move out of check that did not take the checking
// piece: the checking piece's step back is never tried, and a quiet move of
// the record piece, or of the piece that gave check, may still be answered
// by the sea-snake tests.
bool CanBlackDefendAgainstSeaSnake(TChessboard& position);
// White to move with its king on the first rank: a king step to the second
// rank after which every Black reply loses to a quick mate (SH_SEASNAKE off
// for the probe; castling and steps along the first rank are not tried).
bool HasForcingWhiteKingMoveOffFirstRank(TChessboard& position);
