// Small mate probes and a pattern recognizer that the heuristics selection,
// the candidate generator and the sea-snake detection ask before switching
// special heuristics on.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White to move: the royal-battery walk, the white king as the front piece
// of a battery aimed at the black king walking over with discovered checks
// while Black has next to no play. With strict set the blocked-figure
// heuristic must be on.
bool IsRoyalBatteryWalkPattern(TChessboard& position, bool strict);
// White to move: a short line of White moves each leaving Black a single
// saving reply that ends in the royal-battery walk; depth bounds the
// nesting.
bool ProbeForcingLineToRoyalBattery(TChessboard& position, int depth);
// Black to move has a reply that mates White, judged with every special
// heuristic off (the heuristics words are put back).
bool HasBlackMatingReply(TChessboard& position);
// White to move mates within `depth` White moves using only the candidate
// generator's moves; a line repeating an earlier position fails. At the
// top the position is put back as it was. Answers 1 or 0.
uint8_t ProbeMateWithCandidateMoves(TChessboard& position, int depth, bool top);
// After a Black reply: the position repeats one at least four plies earlier
// (same squares, same black castling state), every move between them
// neither a pawn move nor a capture, and that earlier position lies within
// the problem's working plies.
bool RepeatsEarlierProbePosition(const TChessboard& after);
