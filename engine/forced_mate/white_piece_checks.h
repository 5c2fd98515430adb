// Tests of one White piece: can it give check with White's next move, a
// safe check, or a waiting move that keeps the bind? With Black to move and
// not in check the question is asked after a Black pass; with Black in
// check there is no pass to make and the answer is no (0 for the count).
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The piece on the square has a move after which the black king is in
// check, or is the rear piece of a battery whose single White front piece
// can leave the line.
bool CanWhitePieceGiveCheck(TChessboard& position, int square);
// The piece has a legal checking move onto a square Black cannot take on
// (the piece's origin counted empty).
bool CanWhitePieceGiveSafeCheck(TChessboard& position, int square);
// The White pieces (pawns left out, the king in) with a move that gives a
// boxed-in black king no flight square and after which the moved piece
// cannot be won; their squares are added to the set when one is given.
uint8_t CountWhitePiecesWithSafeWaitingMove(TChessboard& position, TSquareSet* squares);
