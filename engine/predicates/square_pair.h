// White move selections for the probes, and the probe of a pair of squares
// next to the black king after a White move. CollectWhiteMovesForSquarePair
// and ProbeKingSquarePairAfterMove ask each other, two plies deeper each
// time; the probe stops at 13 plies left, which bounds the recursion.
#pragma once

#include "board/chessboard.h"

// White's moves: every white man's from a1 to h8 (at most MAX_MOVES), or
// the evasions in check; the count.
int ListWhiteMovesOrEvasions(TChessboard& position, TMove* out);
// White to move: the forcing moves worth a mate probe (checks, moves that
// leave Black one reply, mate threats, squeezes of the black king), in
// generation order; the count.
int ListWhiteCandidatesForMateProbe(TChessboard& position, TMove* out);
// White to move: the moves that reach or guard the pair of squares H and G
// next to the black king, pin a defender or give check, keyed 0 (best), 1
// or 2 in their ordering byte and sorted by key (moves of one key keep
// their generation order); the count.
int CollectWhiteMovesForSquarePair(TChessboard& position, int hFile, int hRank, int gFile, int gRank, TMove* out);
// The White move is refuted for the pair (a, b): refused by the move maker,
// repeating an earlier position, or answered by a king step after which
// White has nothing for the pair. Writes the ply slots at the position's
// plies left and the next one.
bool ProbeKingSquarePairAfterMove(TChessboard& position, const TMove& move, int a, int b);
