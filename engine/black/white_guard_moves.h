// Can White, to move, bring one more guard to a square with one move: the
// defence filter asks it when a Black defence attacks or pins a White
// piece.
#pragma once

#include "board/chessboard.h"

// A White piece other than the one on (file, rank) has a move after which
// it attacks the square while it did not before, or a move that uncovers a
// White line piece onto it; in check only legal moves after which the
// moved piece attacks the square count. The last argument is not read.
// Castling is tried against the root position's king and rook; the
// position is left as it was.
bool CanWhiteMoveGuardSquareEx(TChessboard& position, int file, int rank, const void* unused);
