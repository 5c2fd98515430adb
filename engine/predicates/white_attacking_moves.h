// White moves after which a White piece attacks a given square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The piece that makes the move attacks the target from its destination:
// the castling rook from its new square, a promoted piece as its new kind.
bool DoesWhiteMoveAttackSquare(const TChessboard& position, const TMove& move, int target);
// IsSquareAttackedByBlack with the vacated square emptied for the test.
bool IsSquareAttackedByBlackWithVacatedSquare(TChessboard& position, int file, int rank, int vacated);

// Room callers reserve for the moves.
constexpr int WHITE_ATTACKING_MOVES_CAPACITY = 248;

// Writes, grouped by the moving piece's square from a1 upwards, the White
// moves that bring a piece to a square from which it attacks the target and
// the moves that uncover a rook, bishop or queen line onto it; in check, the
// legal moves whose own piece attacks the target. At most `capacity` records
// are written, each with its score byte 0; answers how many. The position is
// changed for the duration of single tests only and comes back as it was.
uint8_t GenerateWhiteMovesAttackingSquare(TChessboard& position, int file, int rank, TMove* moves,
                                          int capacity = WHITE_ATTACKING_MOVES_CAPACITY);
