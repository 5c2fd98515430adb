// The depth-limited mate probe that the white candidate generator runs
// before it orders White's moves when a black knight may be won: a small
// alternating search with its own register answers.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White to move: 1 when White mates within the depth (plies; the mating
// first move is written to *move), 0 when no mate was found (also after a
// stop), or an answer passed on from the temporary register (-1: no mate
// known only under the heuristics in force).
int8_t ProbeMateByDepth(TChessboard& position, int depth, TMove* move);
// Black to move: every Black defence is mated within the depth.
bool ProbeMateByDepthBlack(TChessboard& position, int depth);
// Stores what a white node of the probe found: a mate as a fact (a mate that
// rests on a restricted list of Black's defences is not stored), no mate as
// a fact of the heuristics in force.
void StoreProbeResult(TChessboard& position, int depth, bool mate);
