// Exchange tests on the position after a Black defence (White to move):
// does the moved piece hang, can White win a piece by a check, does White's
// top piece hang without counterplay, and does Black keep counterplay
// against a square. The position is left as it was; moves are tried in the
// ply slots above it.
#pragma once

#include "board/chessboard.h"

// The Black piece that just moved can be won by White.
bool IsLastMovedPieceEnPrise(TChessboard& position);
// White wins the Black piece on square with a check: taking it with check,
// or checking so that no answer saves it.
bool CanWhiteWinPieceOnSquare(TChessboard& position, int square);
// The White piece on square (255: none) can be taken, has no safe check
// and no capture of a black figure.
bool IsWhitePieceHangingWithoutCounterplay(TChessboard& position, int square);
// The White piece on square has a check that Black cannot answer by taking
// the checker.
bool HasWhitePieceSafeCheckingMove(TChessboard& position, int square);
// With the piece on from moved to `to` (what stood there lifted), Black can
// safely attack or rescue square; everything is put back.
bool TestBlackCounterplayAfterPieceMove(TChessboard& position, int square, int from, int to);
// A Black piece can move, without being taken, so that it attacks the
// square, or the Black piece on the square can move away safely.
bool CanBlackSafelyAttackOrRescueSquare(TChessboard& position, int file, int rank);
