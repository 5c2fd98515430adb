// Tests of the move just made and of what Black can take or do next: safety
// of a moved white piece, captures of White's heavy pieces, recaptures,
// reversals, and the decision tests of the forced-mate board tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black can take a white queen (a rook when White has none) standing on
// another square than `square` (255: none excluded).
bool CanBlackCaptureOtherWhiteHeavyPiece(TChessboard& position, int square);
// The last move goes back along the same side's previous move.
bool IsLastMoveReversal(const TChessboard& position);
// The last move left or reached the black king's square of the search root.
bool DoesLastMoveTouchRootBlackKingSquare(const TChessboard& position);
// After a Black capture: White, not in check, can retake on the square with
// a matching piece (or a promoting pawn), the taken piece having been part
// of the net round the black king.
bool CanWhiteRecaptureLastMoveSquare(TChessboard& position);
// Black keeps a figure besides one just made by promotion (1), or not (0).
int HasBlackPieceBesidesNewPromotion(const TChessboard& position);
// The last White move was a capture within three king steps of the black
// king, and Black cannot take the capturing piece.
bool IsMovedWhitePieceSafeNearBlackKing(TChessboard& position);
// Black, to move, loses the piece on `square` (or wherever it moves) to
// every reply; stalemate answers false, mate true.
bool IsBlackPieceLostAfterEveryReply(TChessboard& position, int square);
// After a White check: the check mates, boxes the king in with every Black
// move losing, or wins the last black rook.
bool TestCheckingMoveOutcome(TChessboard& position);
// After White's move onto the key-piece square, every Black reply allows a
// mate in two or the loss of a promoted piece or the last rook.
bool DoAllBlackRepliesLoseToMate(TChessboard& position);
// A black pawn can legally step onto a square diagonally above `square`
// (so as to attack it).
bool CanBlackPawnMoveToAttackSquare(const TChessboard& position, int square);
// The queen-against-rook pattern with the kings two steps apart.
bool TestQueenVersusRookKingsApart(TChessboard& position);
