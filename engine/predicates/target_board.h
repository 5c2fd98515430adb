// The target board of a problem: a position the solution is expected to
// pass through. The root ordering brings forward White's first moves that
// lead there.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The position counts as the target board: every piece but a pawn stands
// as there; a pawn may differ on a square of the allowed set (with an empty
// set, on a square three or more squares from the black king), and a white
// pawn that has just left a target square never matches.
bool MatchesTargetBoard(const TChessboard& position, const uint8_t target[64], const TSmallByteSet& allowed);
// Keys White's moves (127 refused, -128 reaching the target, else 10 for a
// move onto a square Black takes for free, less 5 for a check) and sorts
// them by the key, lowest first.
void SortMovesTowardTargetBoard(TChessboard& position, TMove* moves, int count, const uint8_t target[64],
                                const TSmallByteSet& allowed);
// Within the plies, White (odd plies) can force the target board, or mate on
// the last ply; Black (even plies) cannot avoid it. A Black capture avoids
// it unless, with quickerMate, a quicker mate follows. With fullGeneration
// White's whole list is searched above the last ply.
bool CanReachTargetBoard(TChessboard& position, uint16_t plies, const uint8_t target[64],
                         const TSmallByteSet& allowed, bool fullGeneration, bool quickerMate);
