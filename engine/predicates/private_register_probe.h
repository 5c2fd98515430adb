// A short mate search, run when the heuristics are chosen, that decides
// whether SH_DONTLETBLACKQUEENCHECKTWICE is kept: it works on its own search
// data and its own temporary register, so the problem's register and the
// calling thread's ply stack are left as they were.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The recursive search: White to move when the plies left are odd, Black
// when even; 1 when White mates within the plies left, 0 otherwise (also
// after a stop aimed at this thread or at all). It uses the register named
// in the position's search data for the probe and none when there is none.
uint8_t SearchMateWithPrivateRegister(TChessboard& position);

// Whether SH_DONTLETBLACKQUEENCHECKTWICE may stay for the position at the
// root of a pass: false when Black has no queen, when White's material is
// far ahead, or when the search above finds a mate within 13 plies (15 with
// fewer than seven men).
bool ProbeMateWithPrivateRegister(TChessboard& position);

// The search the probe runs; replaceable so that the probe's set-up and
// tear-down can be checked with a search that fails.
using TPrivateProbeSearch = uint8_t (*)(TChessboard& position);
TPrivateProbeSearch SetPrivateProbeSearch(TPrivateProbeSearch search);
