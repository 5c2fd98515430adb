// How many of the black figures listed as blocked at the root of the solve
// are still blocked in a position.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// At the root, or when none of the kind was blocked there, the counts
// stored with the list; below the root each listed figure of the kind is
// followed to its square and its blocked test asked again (a figure taken
// on the way is not counted).
uint8_t CountStillBlockedBlackQueens(const TChessboard& position);
uint8_t CountStillBlockedBlackRooks(const TChessboard& position);
uint8_t CountStillBlockedBlackBishops(const TChessboard& position);
uint8_t CountStillBlockedBlackKnights(const TChessboard& position);
// Listed squares that hold a black rook or queen now, with those set aside
// while the list is cut to one figure.
uint8_t CountBlockedBlackHeavyPieces(const TChessboard& position);
