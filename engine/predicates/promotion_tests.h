// Safe promotions of White's seventh-rank pawns and the short probes built
// on them.
#pragma once

#include "board/chessboard.h"

// The white pawn's move from (fromFile, fromRank) to the eighth rank is
// legal and, made as a queen promotion, leaves a piece Black cannot take.
bool IsWhitePromotionMoveSafe(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// Some seventh-rank pawn has such a promotion (pawns in square order; push,
// left capture, right capture).
bool CanWhitePawnPromoteSafely(TChessboard& position);
// Black, to move, has a move, and after every move it makes White has a
// safe promotion (mate counts; a line given up does not).
bool DoesEveryBlackMoveAllowPromotion(TChessboard& position);
// Some legal White move (castling included) leaves a white man attacking the
// square. The flag is kept for callers that pass it; 0 is the plain test.
bool CanWhiteMoveGuardSquare(TChessboard& position, int file, int rank, int flag);
// Setting the white king down on the square would release a black pawn on
// the second or third rank that White holds now: with the king there the
// square ahead is not attacked, and from the third rank the promotion square
// is neither attacked nor guarded by any White move.
bool CanBlackPawnRunWithWhiteKingOn(TChessboard& position, int square);
// White, to move, promotes safely now, or has a sixth-rank pawn move or a
// capture that gives no check after which every Black reply leaves a safe
// promotion (or Black is mated).
bool HasWhitePromotionThreat(TChessboard& position);
