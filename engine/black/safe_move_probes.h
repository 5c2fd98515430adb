// One-move probes of the defence filter: has White a move whose piece
// Black cannot take at once, and has Black a check White cannot answer by
// taking the checker. Each answers for either side to move: when the side
// asked about is not to move, the other side passes first (on a copy in
// the ply stack). The position itself is never changed.
#pragma once

#include "board/chessboard.h"

// White has a move (castling included; a king step only when it uncovers a
// check) after which Black cannot take the moved piece. With Black to move
// and in check: false.
bool HasSafeWhiteMove(TChessboard& position);
// The same, not counting a move that repeats an earlier position of the
// line within the solve's plies.
bool HasSafeWhiteMoveAvoidingRepetition(TChessboard& position);
// White has a legal move to a square where Black cannot capture, judged
// without making the move.
bool HasSafeLegalWhiteMove(TChessboard& position);
// Black has a move that refutes at once, or a check whose checking piece
// White cannot take (by a piece, or by the king where Black does not guard
// the checker). True at once when White, to move, is in check. A move that
// gives no check does not count.
bool HasBlackUncapturableCheck(TChessboard& position);
