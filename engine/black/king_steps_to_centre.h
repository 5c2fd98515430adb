// How many king steps the black king needs to reach the centre box (c3 to
// f6) over squares White does not attack: the measure of a king run that
// the defence filter holds back.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Steps of the black king to the centre box, 0 to 6 (6: six or more, or
// none). The position comes back as it was.
unsigned BlackKingStepsToCentre(TChessboard& position);
// The same, letting the walk's second step land on a White piece that White
// does not defend.
unsigned BlackKingStepsToCentreWithCapture(TChessboard& position);
// The walkers behind the two entries: the steps from square to the centre
// box (64: unreachable), depth being the steps already made from the king.
// attackCache holds 0xFF for squares not yet tested, else the answer of the
// White attack test; stepCache holds -1 for squares not yet computed, -2 on
// the walk's current path, else the memoised count. The walk visits the
// neighbours in a fixed order and memoises at once, so the order is part of
// the answer.
int8_t CountKingStepsToCentre(TChessboard& position, int square, uint8_t* attackCache, int8_t* stepCache,
                              int depth);
int8_t CountKingStepsToCentreWithCapture(TChessboard& position, int square, uint8_t* attackCache,
                                         int8_t* stepCache, int depth);
