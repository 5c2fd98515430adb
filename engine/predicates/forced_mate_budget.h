// The level budget of the forced-mate search chosen with the heuristics of a
// pass: its custom form for attacks with few white pieces on a king at the
// edge and for races against black pawns about to promote.
#pragma once

#include "board/chessboard.h"
#include "engine/predicates/king_zone_counts.h"

// May mark the custom mode (the custom flag set, the level budget copied
// into the custom budget) and raise the custom budget; nothing else.
void ApplyFindForcedMateCustomLimit(TChessboard& position);
// The forced-mate search is on at "#1+" or deeper.
bool IsDeepFindForcedMateActive(const TChessboard& position);
