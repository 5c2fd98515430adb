// A route for the white king, one step at a time, over squares no White
// piece holds and Black does not attack, making progress: it never comes
// back next to a square it has passed.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Attack map: 64 bytes, 255 unknown, 0 safe, anything else forbidden (the
// search fills in the unknown entries). Visit map: 0 closed, 1 on the found
// route, anything else open. The route holds `depth` squares (entry 0 the
// start, entry depth-1 the current square); on success the steps follow and
// the target is written after the last one. False also on a stop aimed at
// this thread.
bool SearchKingStepPath(TChessboard& position, int depth, uint8_t* route, int current, int target,
                        uint8_t* attackMap, uint8_t* visitMap);
// The same search, taking a square already marked as on a found route as
// success at once.
bool SearchKingStepPathReusingMarks(TChessboard& position, int depth, uint8_t* route, int current, int target,
                                    uint8_t* attackMap, uint8_t* visitMap);
// The square is one of the listed ones or next to one, or two king steps
// from one of them (but the last) through a common neighbour that holds no
// White piece and that Black does not attack.
bool IsSquareWithinTwoKingStepsOfList(TChessboard& position, const uint8_t* squares, int count, int square);
