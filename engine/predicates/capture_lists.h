// Captures onto one square listed from the attack lists, and the passed-pawn
// test with one black pawn taken away.
#pragma once

#include "board/chessboard.h"

// The captures of the piece on the square by White's unpinned attackers
// (the king included; the makers judge its safety), none when White is in
// check from another square or the square holds no black piece. A pawn
// capture onto the eighth rank promotes to a queen. Returns the count.
int ListWhiteCapturesOntoSquare(const TChessboard& position, int square, TMove* moves);
// The Black twin (a pawn capture onto the first rank promotes to a queen).
int ListBlackCapturesOntoSquare(const TChessboard& position, int square, TMove* moves);
// With the black pawn on blackPawn lifted for the test, the white pawn on
// whitePawn has no pawn ahead on its file and no black pawn beside any
// square of its way up to the seventh rank.
bool WouldWhitePawnBePassedWithoutBlackPawn(TChessboard& position, int whitePawn, int blackPawn);

// A black pawn that attacks the square (the lower file tried first) may take
// there as far as pins against the black king go.
bool CanBlackPawnCaptureOn(const TChessboard& position, int file, int rank);
// A black piece of the kind attacks the square (a line piece as the first
// piece on its line) and may move there as far as pins against the black
// king go; a check on the black king is not looked at. The bishop and rook
// tests take only that kind, the queen test a queen on any line.
bool CanBlackKnightCaptureOn(const TChessboard& position, int file, int rank);
bool CanBlackBishopCaptureOn(const TChessboard& position, int file, int rank);
bool CanBlackRookCaptureOn(const TChessboard& position, int file, int rank);
bool CanBlackQueenCaptureOn(const TChessboard& position, int file, int rank);
