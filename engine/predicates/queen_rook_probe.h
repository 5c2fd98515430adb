// Queen against rook: can White, with its queen, win Black's last rook or
// mate within a number of White moves.
#pragma once

#include "board/chessboard.h"

// White to move. Answers false when White has no queen, when Black keeps a
// queen or two rooks at the last move, and when the thread is asked to
// stop or pause.
bool ProbeQueenAgainstRookWin(TChessboard& position, int depth);
// The same, writing the first successful White move to the search data's
// line move.
bool ProbeQueenAgainstRookWinRecording(TChessboard& position, int depth);
