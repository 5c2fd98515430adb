// The search for Black's best defence: the black node of node kind 1 on a
// position with Black to move, every node below it of kind 2.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TChessProblem;

// Runs the black-defence search on position (Black to move, its plies the
// moves White has after Black's, doubled): every defence is searched; each
// one after which White no longer mates in time is reported once through
// the problem's defence callback and kept in its analysed-defences list with
// flag 0, and when none escapes, the defence whose mate took the most
// positions is kept there with flag 1. The node-count flag is set for the
// run and the counters and node statistics start from zero. Answers the
// kind-1 node's result: 1 every defence is mated, 0 one escapes, negative
// doubtful.
int8_t RunBlackDefenceSearch(TChessProblem& problem, TChessboard& position);
