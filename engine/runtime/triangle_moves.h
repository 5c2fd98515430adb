// White moves to try first: the queen moves of the zugzwang-triangle
// heuristic and the moves toward the problem's indicated target positions.
// They only change the order of White's moves, never which moves are
// searched.
#pragma once

#include "board/chessboard.h"

// The queen's next moves of the triangle manoeuvre, written to first and
// second; answers how many (0 to 2). Without exactly one white queen and a
// black rook the heuristic is switched off in the position and 0 comes back.
// Off its home corner the queen heads for the other corner (home when it
// stands on the second corner); at home it heads for the first target, then
// the second, the second first when the first target does not win.
int GetZugzwangTriangleMoves(TChessboard& position, TMove& first, TMove& second);

// Moves the triangle's queen moves found at places 1.. of the list to its
// front; the other moves keep their order.
void MoveIndicatedMovesFirst(TChessboard& position, int count, TMove* moves);

// The White moves that lead toward one of the problem's indicated target
// positions, written to out (room for MAX_MOVES) in move order; none with
// 13 plies left or fewer. Answers their number.
int CollectIndicatedMoves(TChessboard& position, TMove* out);
