// White's checks on the square of the Black piece that just moved, and
// White's quick mates by a check or a threat, on the position after a
// Black defence (White to move).
#pragma once

#include "board/chessboard.h"

// White, to move, can take on target with check (a single checker on
// target counts as taken; in double check only the king's step onto target
// that uncovers a check).
bool CanWhiteCheckOnSquare(TChessboard& position, int target);
// The same moves, listed: every capture on target that checks (a pawn
// reaching the last rank as queen, then rook and bishop only when the
// queen checks, and always as knight), or the king's uncovering step.
// Answers the count written to out (room for MAX_ATTACKERS * 4 moves).
int ListWhiteCheckingMovesOnSquare(TChessboard& position, int target, TMove* out);
// White can check on the square in a way Black cannot simply answer by
// taking the checker back.
bool CanWhiteSafelyCheckOnSquare(TChessboard& position, int file, int rank);
// White mates in two by a check all of whose answers allow a mate in one,
// or by a quiet move after which a Black pass allows a mate in one.
bool HasWhiteMateInTwoByCheckOrThreat(TChessboard& position);

// The white king may step onto target (next to it, not attacked with the
// king lifted) uncovering a check from a White line piece behind it.
bool CanWhiteKingStepUncoverCheck(TChessboard& position, int target);
// Only the geometry of the same: the kings share a line with nothing
// between, target leaves that line, and a White piece of the line's kind
// stands right behind the white king.
bool DoesWhiteKingStepUncoverCheck(const TChessboard& position, int target);
