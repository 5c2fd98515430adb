// How far a position is from a problem's target board, side by side: the
// pieces the target has more, or, when nothing is missing, the squares on
// which the position has a man the target does not have there.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

// A black pawn on the square could, moving down over the board, come to
// capture on (file, rank).
bool CanBlackPawnReachCaptureSquare(const TChessboard& board, int file, int rank, int square);
// Knights, bishops, rooks and queens the target has more than the position
// (White's, Black's); when none, 0 with the differing squares added to out
// (white pawns a black pawn could take on their way excused; for Black, each
// allowed square excuses at most one black pawn).
int CountWhiteMaterialShortOfTarget(const TChessboard& position, const TChessboard& target,
                                    const TSmallByteSet& allowed, TSmallByteSet& out);
int CountBlackMaterialShortOfTarget(const TChessboard& position, const TChessboard& target,
                                    const TSmallByteSet& allowed, TSmallByteSet& out);
