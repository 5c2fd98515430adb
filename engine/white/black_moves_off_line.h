// Black's moves that leave a line, and Black's moves that bring a piece to
// bear on a square. Both write moves into the caller's list (the score byte
// not written) and return the count; the position comes back unchanged.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The moves of the black piece on (file, rank) that run neither in the
// direction (fileStep, rankStep) nor in its reverse. Pins are respected
// (a pinned piece may move along its pin); the king steps to squares White
// does not attack once it has left its square. No castling, no pawn double
// step, no en passant; a step onto the first rank carries no promotion kind.
uint8_t GenerateBlackMovesAvoidingLine(TChessboard& position, int file, int rank, int fileStep, int rankStep,
                                       TMove* moves);
// For every black piece other than the king, the piece on `excluded` and
// the piece on the target, its moves after which it attacks the target
// (square order, each piece's list as GenerateBlackPieceMovesAttackingSquare
// gives it).
uint8_t GenerateBlackMovesAttackingSquare(TChessboard& position, int file, int rank, TMove* moves, int excluded);
