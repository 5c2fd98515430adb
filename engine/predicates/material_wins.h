// White's material wins within a few plies, and the counts they look at.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/candidate_services.h"
#include "engine/white/mate_by_checks.h"

// The value of what the move takes in `before`: the piece on its target, or
// a pawn taken en passant.
int CapturedValue(const TChessboard& before, const TMove& move);
// White (plies odd) or Black (plies even) to move: White reaches a gain of
// at least 2 that Black's best promotion or its number of answers to a
// check does not undo, in a position the search data's material-probe
// callback accepts (any, without one), whatever Black replies.
bool CanWhiteWinMaterialInPlies(TChessboard& position, int plies, int16_t gain);
// Some black figure (not the king or a pawn) has a legal move.
int HasMobileBlackPiece(TChessboard& position);

