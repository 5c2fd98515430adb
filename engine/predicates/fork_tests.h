// Fork and capture tests that the black defence filters run on the
// position after a Black defence, White to move. Each leaves the position
// as it found it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white king can step to a square Black does not guard from which it
// forks black pieces.
bool HasWhiteKingForkSquare(TChessboard& position);
// Plays the move on the board for a moment and answers whether White then
// does not attack the black king and Black can meet the double attack on
// the listed targets.
bool TestMoveWithPieceLifted(TChessboard& position, int count, const uint8_t* targets, const TMove& move);
// White wins a black bishop, rook, queen or knight next to the black king:
// it can take it, no black piece but the king defends it, and exactly one
// white piece attacks it.
bool CanWhiteCaptureBlackPieceNextToBlackKing(TChessboard& position);
// Black's last move opened a line from a white bishop, rook or queen to a
// black figure that White wins there; its square, or 255.
uint8_t FindBlackPieceOnOpenedLine(TChessboard& position);
