// Fixed patterns that the pruning of black nodes recognises, and the
// stalemate guard of its register answers.
#pragma once

#include "board/chessboard.h"
#include "engine/predicates/last_moved_piece.h"

// Some White move leaves Black, not in check, without a legal move.
bool CanWhiteStalemateBlack(TChessboard& position);
// The black queen has given check with each of its last three moves.
bool IsBlackQueenCheckingRepeatedly(const TChessboard& position);
// The first black rook stands free near its king, out of White's reach.
bool IsBlackRookFreeNearKing(const TChessboard& position);
// Black's only queen stands on a diagonal with the last move's from square
// and White can win it.
bool CheckLoneBlackQueenOnLastMoveDiagonal(TChessboard& position);
