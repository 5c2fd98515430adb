// Whether Black, to move after a White double attack, still has a
// resource: a defence of both targets, a check White cannot simply take,
// or the capture of a pawn about to promote.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The targets are squares of black pieces or promotion squares (an empty
// rank-8 square with a white pawn below it). False unless count is 2 and
// at least one target is a black piece's square. The position comes back
// byte for byte.
bool CanBlackMeetDoubleAttack(TChessboard& position, int count, const uint8_t* targets);
