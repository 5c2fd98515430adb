// What White can do after a Black defence without losing the moved piece:
// moves and checks that Black cannot answer by a capture, and the best
// capture among them. White to move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White's moves (pseudo-legal list, refused ones skipped) after which the
// moved piece cannot be taken; a king step counts only when it uncovers a
// check.
unsigned CountWhiteMovesSafeFromCapture(TChessboard& position);
// The same count, stopping at limit, and with avoidRepetition leaving out
// a move that repeats an earlier position of the line. White to move.
unsigned CountWhiteMovesSafeFromCaptureUpTo(TChessboard& position, unsigned limit, bool avoidRepetition);
// A one-square step of the white king is tried for safety only when it
// uncovers a check; every other move is.
bool IsWhiteMoveTriedForSafety(const TChessboard& position, const TMove& move);
// The checks among the moves whose moved piece cannot be taken (a
// discovered check: whose piece the black king cannot take), appended to
// out in order; out may be the move list itself.
unsigned ListWhiteChecksSafeFromCapture(TChessboard& position, const TMove* moves, int count, TMove* out);
// The same over the prepared move list of the search data (its count and
// pointer, m_nAssignedWhiteMoves and m_pAssignedWhiteMoves).
unsigned ListWhiteChecksSafeFromCapture(TChessboard& position, TMove* out);
// The highest class (pawn 1, bishop and knight 2, rook 3, queen 4, king 5)
// of a Black piece that one of the moves takes without exposing the white
// king; a minor piece counts 3 when neither side has a queen or rook and
// extra is 0. 0 when none.
unsigned BestWhiteCaptureClass(TChessboard& position, const TMove* moves, int count, uint8_t extra);
// The same over the prepared move list of the search data.
unsigned BestWhiteCaptureClassInPreparedMoves(TChessboard& position, uint8_t extra);
