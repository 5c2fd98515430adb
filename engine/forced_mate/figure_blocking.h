// Whether Black's figures (every black man but the king) are walled in for
// good: the blocked structures in which only the kings and a white queen
// can still act.
#pragma once

#include "board/chessboard.h"

// No black figure can move, judged square by square: a knight's jumps, a
// bishop's diagonal steps, a rook's straight steps and a queen's steps all
// land on black men other than the king; a pawn has a man other than the
// black king ahead and nothing to take. True when Black has no figures.
bool AreBlackFiguresBlocked(const TChessboard& position);
// The same, with each black pawn judged down its file
// (IsPawnChainBlocked).
bool AreBlackFiguresBlockedByPawnChains(const TChessboard& position);
// A black pawn on (file, rank), or arriving there by a capture, can never
// get through to the first rank: its file is closed below by a black man
// or the white king, and every white man it could take (not the king)
// leads to a closed file too. White men straight ahead do not close the
// file: they may step aside.
bool IsPawnChainBlocked(const TChessboard& position, int file, int rank);
