// White's mating move in one: found among the moves that can give check
// and written where the caller reads it.
#pragma once

#include "board/chessboard.h"

// White, to move, mates at once; on true the mating move (from, to,
// promotion kind) is in the search data's found-move slot, which is left
// alone on false. The next ply slot holds the last move tried.
bool FindWhiteMatingMove(TChessboard& position);
// The same search writing the mating move to *found (nothing with null).
bool FindWhiteMatingMove(TChessboard& position, TMove* found);
// The direct checks of the white queen on the square, found with the
// queen line table: first, on a line with the black king, the capture of
// the one black man between; then the table's squares ray by ray, nearest
// first. The array holds MAX_MOVES moves; the count.
int ListWhiteQueenChecks(const TChessboard& position, int queen, TMove* out);

// The scan both searches share: White's evasions when in check, otherwise
// the checking moves of the pieces the free squares around the black king
// leave in question, each put to `test`; the first move that passes is
// written to *found (nothing with null).
using TCheckingMoveTest = bool (*)(TChessboard& position, const TMove& move);
bool ScanWhiteCheckingMoves(TChessboard& position, TCheckingMoveTest test, TMove* found);
