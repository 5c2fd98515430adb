// Searches that steer White's plan rather than prove a mate: the shallowest
// line towards the line square, a king path around listed squares, and a
// check among the prepared moves that Black cannot answer by a capture.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/forced_mate/white_line_step.h"

// The shallowest depth (1 to 7) at which the line search towards the line
// square succeeds, its first move written out; 0 for none or no line
// square. member picks the step search (the second attempt uses its own).
int FindWhiteLineByDeepening(TChessboard& position, TMove* out, TLineStepMember member = TLineStepMember::First);
// Depths 1 to 3 with the first step search, depth 4 with the third.
int FindWhiteLineByDeepeningShort(TChessboard& position, TMove* out);
// A white king path from start to target over squares Black does not
// attack, avoiding the listed squares (64 bytes, the count in byte 64);
// the path (64 bytes, start first) is written out when asked for.
bool FindPathAvoidingSquares(TChessboard& position, int start, int target, uint8_t* path, const uint8_t* list);
// One of the prepared moves (the search data's prepared list) gives a check
// whose checking piece Black cannot take. With Black to move the test runs
// after a Black pass; Black in check cannot pass, and the answer is false.
bool ProbePreparedWhiteMoves(TChessboard& position);
