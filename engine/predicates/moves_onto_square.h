// Black moves onto one square, legal and pseudo-legal, and the captures of
// the piece on a square by either side's pieces other than the king. The
// lists read the position only; a piece lifted for a test is put back.
#pragma once

#include "board/chessboard.h"

// Room a caller gives the lists below: every black piece plus the four
// promotions of the pawns that can reach the square.
constexpr int MOVES_ONTO_SQUARE_CAPACITY = 32;

// The legal black moves onto the square (empty or holding a white piece
// other than the king): knights, bishops and queens on diagonals, rooks and
// queens on ranks and files, pawns (push, double step, en passant, capture;
// onto the first rank four moves, queen, rook, bishop, knight), the king
// step. In check only moves that meet it. Castling is not listed.
int ListLegalBlackCapturersOfSquare(TChessboard& position, int square, TMove* out);
// The same moves with pins and the king's safety left out (in check the
// king step or the interpositions as in the legal list).
int ListPseudoLegalBlackMovesOntoSquare(TChessboard& position, int square, TMove* out);
// The legal captures onto the square by black pieces other than the king
// (none when Black is in check from another square); a pawn taking onto
// the first rank is written once, as a knight.
int GenerateLegalBlackCapturesOnSquareExceptKing(const TChessboard& position, int square, TMove* out);
// The White twin: a pawn taking onto the eighth rank is written as a knight.
int GenerateLegalWhiteCapturesOnSquareExceptKing(const TChessboard& position, int square, TMove* out);
