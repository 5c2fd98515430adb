// Geometric tests on the squares: an open line with one square imagined
// empty, the promotions of a pawn that would attack a target, an empty
// stretch of a diagonal. The position comes back as it was.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// From (fromFile, fromRank) to (toFile, toRank) is a knight's jump, or a
// line whose squares between are empty with the vacated square emptied.
bool IsMovePathClearWithVacatedSquare(TChessboard& position, int vacatedFile, int vacatedRank, int fromFile,
                                      int fromRank, int toFile, int toRank);
// The promotions of the pawn on (pawnFile, pawnRank) on the promotion square
// whose new piece attacks the target: a knight (one move), or queen and rook
// along an open file or rank, or queen and bishop along an open diagonal,
// the pawn's square counted empty. Writes them to out, answers how many.
int BuildPromotionsAttackingSquare(const TChessboard& position, int pawnFile, int pawnRank, int promotionFile,
                                   int promotionRank, int targetFile, int targetRank, TMove* out);
// The n squares from next to (file, rank) in the diagonal direction
// (fileStep, rankStep), each ±1, are on the board and empty; false for n 0.
bool IsDiagonalRayEmpty(const uint8_t* squares, int file, int rank, int fileStep, int rankStep, int n);
