// Whether White's pawns promote by force in a short line: the position
// itself, after White's captures on a square, or with a piece taken off;
// and the quick promotion tests of black node pruning built on them.
#pragma once

#include "board/chessboard.h"

// Some white seventh-rank pawn has a good promotion move now (White to
// move): a push or capture onto a square Black cannot take on, a capture a
// second pawn backs against at most one black attacker, or, in check, the
// capture of a checker on the eighth rank diagonally ahead.
bool CanWhitePromoteNow(TChessboard& position);
// White to move: a good promotion now, a safe step to the seventh rank
// (not in check), or in check an unstoppable pawn.
bool WhiteToMovePromotesByForce(TChessboard& position);
// The position with either side to move: White's pawns promote by force
// (promotion now, a safe step to the seventh rank, every Black answer
// leaving a forced promotion, or the rule of the square).
bool ProbeWhitePawnAdvance(TChessboard& position);
// White to move: one of White's legal captures on the square leads to a
// forced promotion.
bool ProbeSeventhRankWhitePawnMoves(TChessboard& position, int square);
// With the piece on the square taken off: White's pawns promote by force.
bool ProbeSeventhRankWhitePawnMovesWithoutPiece(TChessboard& position, int square);
// White to move: a queen from a promotion in this line, or a good promotion
// now. The byte is accepted for the callers and not used.
bool CanWhitePromoteOrHasPromotedQueen(TChessboard& position, uint8_t unused);
// White to move: a queen promoted with White's previous move, or a good
// promotion now.
bool CanWhitePromoteOrJustPromotedQueen(TChessboard& position);
