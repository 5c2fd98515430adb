// Completing a list of White candidates with the forcing and squeezing
// moves it lacks.
#pragma once

#include "board/chessboard.h"

// Appends to the list (count moves on entry; room for every White move), in
// generation order, each White move not yet in it that checks, leaves Black
// one legal move, captures on an open line to the black king (not with a
// pawn), threatens mate after a Black pass, or squeezes the black king with
// White ahead in material. Answers the new count.
int AppendForcingWhiteCandidates(TChessboard& position, int count, TMove* list);
