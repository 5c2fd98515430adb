// Probes one move further than the position at hand, or back along the
// line played: can Black rescue a piece, has White a sound capture, does a
// piece block the white king's approach, what follows a given Black move,
// and was a black piece a pawn a few moves ago.
#pragma once

#include "board/chessboard.h"

// Black to move: some reply saves the black piece on the square.
bool CanBlackRescuePieceOnSquare(TChessboard& position, int square);
// White to move: a legal, sound capture on the square, any sound capture
// for -1, or one IsWhiteCaptureSafe accepts for the square.
bool HasWhiteSafeCaptureOn(TChessboard& position, int square);
// With the piece on the square lifted, the white king's approach step is
// that very square.
bool IsPieceBlockingWhiteKingApproach(TChessboard& position, int square);
// Some move of the white piece on the square lets the white king's
// approach search find a step; the move is written out.
bool FindMoveOpeningWhiteKingApproach(TChessboard& position, int square, TMove* out);
// After the (legal) Black move a white piece still stands on the square
// and has a successful manoeuvre.
bool TestWhitePieceAfterBlackMove(TChessboard& position, int square, const TMove& move);
// After the (legal) Black move White mates quickly.
bool AllowsQuickMateAfterBlackMove(TChessboard& position, const TMove& move);
// The black piece on the square was a black pawn within the last seven
// Black moves.
bool CameFromBlackPawn(const TChessboard& position, int square);
