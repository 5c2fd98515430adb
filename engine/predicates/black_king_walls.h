// How open the black king's neighbourhood is.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The number of squares next to the black king that hold no black piece and
// that White does not attack. With two such squares flagA tells whether they
// share a diagonal: two orthogonal neighbours that touch diagonally, or the
// two ends of either diagonal through the king (one check can take both
// away). With three flagB tells whether they share a rank.
uint8_t IsBlackKingWalledIn(const TChessboard& position, uint8_t* flagA, uint8_t* flagB);
