// Whether White can take or cover a square once a piece is gone.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// With the piece on `square` lifted and White's check marker cleared, the
// white king (on a neighbour Black does not then attack) or an unpinned
// white piece attacks the first-rank square of `file`.
bool CanWhiteCoverFirstRankSquareWithPieceLifted(TChessboard& position, int file, int square);
