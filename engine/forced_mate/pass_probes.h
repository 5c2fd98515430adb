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

// Zugzwang probes: White passes on a copy first when White is to move (even
// in check: the checking piece may then take the king, and counts at once).
// Black has a move that does not lose at once: one the black maker answers
// "no mate left" for, or one after which the piece is not left hanging,
// Black's lone queen is not lost on the last move's diagonal and White has
// no mate in one.
bool CanBlackMoveAfterWhitePass(TChessboard& position);
// The black pieces (0 to 16) with such a move, judged more finely: pawn
// pushes never count; a move that leaves the piece hanging, the lone queen
// lost or the moved man en prise is rejected only when White also has a
// reply that, at no cost, leaves the black king no free square or the
// moved piece no safe move; a capture counts only as the pawn rule lets it.
int CountMobileBlackPiecesAfterWhitePass(TChessboard& position);
