// Which moves of black pieces would make them attack a square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The moves of the black piece on `square` after which it attacks the
// target (played on the squares for the test; promotions as the new piece).
int GenerateBlackPieceMovesAttackingSquare(TChessboard& position, int square, int target, TMove* out);
// The moves of black pieces (the king's included) that do not attack the
// target yet and are not pinned fast, after which they attack it.
int ListBlackMovesAttackingSquare(TChessboard& position, int targetFile, int targetRank, TMove* out);
// The same, leaving out the piece on the excluded square and the moves onto
// a square White can take on at once; order kept.
int ListSafeBlackMovesAttackingSquare(TChessboard& position, int targetFile, int targetRank, TMove* out, int excluded);
