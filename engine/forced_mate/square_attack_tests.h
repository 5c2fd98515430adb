// Whether a White move that brings a piece to bear on a square lands safely.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Where the candidate moves come from: every White move that attacks the
// square, or the same without king moves.
enum class TAttackMoveSource : uint8_t { AllMoves, WithoutKingMoves };

// Some White move after which a white piece attacks the square lands where
// Black cannot take the moved piece (its origin vacated for the test).
bool TestWhiteMovesAttackingSquare(TChessboard& position, int square, TAttackMoveSource source);
