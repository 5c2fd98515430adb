// How freely the kings and the black men can move, for the black node's
// rule blocks. Men a function lifts are put back before it returns.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Squares at king distance exactly two from the black king that are on the
// board, hold no black man and are not attacked by White with the king
// lifted (0 to 16).
uint8_t CountFreeSquaresAtDistanceTwoFromBlackKing(TChessboard& position);
// The free squares next to the black king (the king left standing), the
// counting stopped at 2.
uint8_t CountBlackKingFreeSquaresUpToTwo(const TChessboard& position);
// 1 when some black man other than a pawn has a legal move, else 0. For
// White to move it answers as if White had passed (on a copy in the child's
// ply slot); a piece checking the white king before that pass counts as
// movable.
uint8_t HasMovableBlackPiece(TChessboard& position);
// The white king's steps off the diagonal it shares with the black king
// that uncover a check by the White bishop or queen behind it; the squares
// go to out (up to 8), the count is returned.
uint8_t ListWhiteKingDiagonalDiscoveryMoves(TChessboard& position, uint8_t* out);
