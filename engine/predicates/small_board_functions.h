// Small board tests that several filters share: pawn walks, squares next
// to two king squares, and the black king's second ring.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/forced_mate/pawn_paths.h"

// The white pawn on `pawn` has a free way up to the seventh rank (no pawn
// in front of it, no black pawn beside its path) once `lifted` is emptied;
// the square is put back before the answer.
bool IsWhitePawnPassedWithSquareLifted(TChessboard& position, int pawn, int lifted);
// As above, but the pawn must start above the target.
bool CanBlackPawnReachOrAttackSquare(const TChessboard& position, int file, int rank, int pawn);
// Every square next to both squares (king distance 2 apart) is attacked by
// White; the white king counts, and so does a pinned piece.
bool AreCommonNeighboursAttackedByWhite(const TChessboard& position, int file1, int rank1, int file2, int rank2);
// Squares at king distance 2 from the black king, free of black pieces and
// not attacked by White.
int CountSafeSquaresAtDistanceTwoFromBlackKing(const TChessboard& position);
