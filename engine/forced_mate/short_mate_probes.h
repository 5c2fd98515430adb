// Short forced mates along lines in which Black has at most one way out at
// every turn: cheap proofs for the pruning tests and the heuristics
// selection. A true answer is a forced mate within the bound; false proves
// nothing.
#pragma once

#include "board/chessboard.h"

// White to move mates within min(7, plies left) plies: after each White move
// the black king has at most one free square and Black at most one reply
// that escapes a mate in one, the line going on with HasForcedMateByOnlyMoves.
bool ProbeWhiteMovesWithinSevenPlies(TChessboard& position);
// The same test as a recursion of its own, within min(limit, plies left)
// plies, a mate in one ending it first.
bool HasForcedMateByOnlyMoves(TChessboard& position, int limit);
// White to move mates within min(limit, plies left) plies: a mate in one, or
// a White move after which at most one Black reply escapes a mate in one,
// the line going on after that reply.
bool FindMateWithinPlies(TChessboard& position, int limit);
