// Threat probes by a Black pass: would White mate if Black, to move, did
// nothing?
#pragma once

#include "board/chessboard.h"

// Black's pass on a copy of the position (Black to move, not in check) in
// its next ply slot: from and to the black king's square, one ply less.
TChessboard& MakeBlackPass(TChessboard& position);

// Black to move and not in check: after a Black pass White mates in one,
// or within two moves (on a copy with three plies left when more remain).
// False with Black in check.
bool ProbeMateFromCopy(TChessboard& position);
// The same threat of a mate in one only.
bool ProbeMateInOneFromCopy(TChessboard& position);
