// Escape, flight and short-mate tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/escapes.h"
#include "engine/predicates/pattern_probes.h"

// White, to move, mates in one; the next ply slot holds the last move tried.
bool HasWhiteMateInOne(TChessboard& position);
// White mates within min(plies left, 3) plies.
bool HasWhiteMateInTwo(TChessboard& position);

// The key-white-figure trial after a black king move: a White check that
// forces Black to retreat (FindWhiteMoveForcingBlackRetreat), its move
// written to the first four bytes of results.
bool TestBlackKingMoveOnPlyStack(TChessboard& position, uint8_t* results);
// Black's move may enable the single-queen mate pattern.
void TrySingleQueenSection(TChessboard& position);
