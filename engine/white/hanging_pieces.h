// One-ply tests about captures for the white candidate generator: a good
// or a safe White capture, a black piece White can win, which white heavy
// piece hangs, and how many listed black pieces can be won.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// White, to move, takes a black figure where Black cannot take back, with
// check or with a mate in one threatened.
bool HasSafeWhiteCaptureOfBlackPiece(TChessboard& position);
// White, to move, has a capture of a black figure (first out of check)
// that survives the exchange test: 1 or 0.
int HasWhiteGoodCapture(TChessboard& position);
// White wins some black piece (under a square-colour veto mode only on
// squares of the mode's colour).
bool CanWhiteWinSomeBlackPiece(TChessboard& position);
// Some white piece other than the one on b attacks a.
bool IsSquareAttackedByOtherWhitePiece(const TChessboard& position, int a, int b);
// The square of the first white queen, then rook, then bishop or knight
// that hangs; 255 when none.
uint8_t FindHangingWhiteHeavyPiece(TChessboard& position);
// 2 as soon as a winnable listed black piece stands on the edge, 1 when
// winnable ones stand only inside, 0 when none is winnable.
int ClassifyWinnableListedPieces(TChessboard& position, const TSmallByteSet& list);
// White wins a black figure cheaply: a defended one with a pawn (the queen
// with any piece worth less than 6), an undefended one with any piece.
bool CanWhiteWinBlackPieceCheaply(TChessboard& position);
