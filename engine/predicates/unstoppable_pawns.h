// Static tests of whether a pawn one step from promotion will promote.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The squares the white pawn on the seventh rank may promote on: the push
// when the square ahead is empty, then the captures of black men (lower
// file first). Answers the count (at most three).
int ListWhitePromotionTargets(const TChessboard& position, int square, int* targets);
// A white pawn on the seventh rank has a push or capture onto a square the
// black king does not touch and no other black man attacks.
bool HasSafeWhitePromotionMove(TChessboard& position);
// The white pawn on the square (seventh rank) will promote: the black king
// is not near it and no black piece attacks its square or the one ahead.
bool IsSeventhRankWhitePawnUnstoppable(TChessboard& position, int square);
bool HasUnstoppableWhitePawn(TChessboard& position);
// The black twins on the second rank (a white piece pinned against its own
// king does not stop the pawn).
bool IsSecondRankBlackPawnUnstoppable(TChessboard& position, int square);
uint8_t FindUnstoppableBlackPawnOnSecondRank(TChessboard& position);
