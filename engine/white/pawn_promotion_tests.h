// Tests on White's pawns that the candidate generator uses to order and
// filter moves in endings with pawns: can a pawn run home in time, promote
// from the seventh rank, or promote beside its king.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

// Some white pawn cannot be stopped and has the moves left to promote.
bool CanWhitePawnPromoteInTime(TChessboard& position);
// The same with the piece on square taken off meanwhile.
bool CanWhitePawnPromoteInTimeWithoutPiece(TChessboard& position, int square);
// A seventh-rank pawn with a free promotion square promotes by the
// king-distance rules.
bool CanWhitePawnOnSeventhPromote(TChessboard& position);
// A seventh-rank pawn promotes unhindered: neither its square nor the
// promotion square attacked, and Black cannot attack the latter next move.
bool CanWhitePawnAdvanceSafely(TChessboard& position);
// Some white pawn passes TestWhitePawnPromotionOnSquare; the record slot,
// which those tests overwrite, is saved and restored.
bool CanSomeWhitePawnPromoteSafely(TChessboard& position, TChessboard& preserved);
// A seventh-rank pawn on the black king's file or beside it has a free
// promotion square.
bool HasFreeWhitePawnOnSeventhNearBlackKing(const TChessboard& position);
// After a white king move to the seventh or eighth rank: a seventh-rank
// pawn beside the king promotes.
bool CanWhitePawnBesideKingPromote(TChessboard& position);
// The largest distance key (16 x king distance + rank distance + file
// distance) to the white king over white pawns no white pawn protects,
// each added to the set; -1 when there is none.
int FindFarthestUnprotectedWhitePawn(TChessboard& position, TSquareSet& set);

// 16 x king distance + rank distance + file distance: smaller is nearer.
int DistanceKey(int square, int king);
