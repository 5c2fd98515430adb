// Small static tests around the piece that has just moved and the black
// king's surroundings, for the pruning of repeated queen checks.
#pragma once

#include "board/chessboard.h"
#include "engine/predicates/forced_mate_decision.h"

// White, to move, can win the Black piece that has just moved: a pawn takes
// it, or White's cheapest attacker is worth less than a queen, or it is not
// defended (a king-only defence counts when White has more attackers).
bool CanWhiteWinLastMovedPiece(const TChessboard& position);
// The black king on h7 caught by a white queen on f7 and a pawn on g7 (the
// white king near g6, g8 empty, queen and pawn safe from Black's pieces), or
// the mirror image on the a-file side.
bool MatchesQueenPawnNetOnH7(const TChessboard& position);
