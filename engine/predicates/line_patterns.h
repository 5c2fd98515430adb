// Line tests of single White moves and pattern tests round the black king:
// a promotion that checks, white rooks that close the king's lines, and the
// pairs of free black pawns that shelter a king in the centre.
#pragma once

#include "board/chessboard.h"

// White's en-passant capture opens a line from a black line piece to the
// white king through the captured pawn's square (or, on the king's rank,
// through both pawns' squares).
bool DoesEnPassantExposeWhiteKing(TChessboard& position, const TMove& move);
// White's move checks the black king: by the promoted piece from its new
// square, or by a discovered line.
bool DoesPromotionCheckBlackKing(TChessboard& position, const TMove& move);
// A white rook stands on the black king's file or rank next to it (where
// Black cannot simply take it), or covers the king's neighbouring file or
// rank beyond it.
bool TestWhiteRooksAgainstBlackAttack(TChessboard& position);
// Enough pairs of squares two files apart in the centre hold a free black
// pawn (one not pinned against its king).
bool MatchesBlackPawnPairPattern(const TChessboard& position);
