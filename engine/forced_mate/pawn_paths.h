// Two small walks over the squares, no move made: can a white pawn arrive
// at a square further up, and can a black knight reach a square from which
// it stops a white pawn in time.
#pragma once

#include "board/chessboard.h"

// The white pawn on (file, rank) can arrive at the target square: walking
// down from the target, straight through empty squares or black pawns, or
// diagonally through squares holding White men.
bool IsSquareReachableStepwise(const TChessboard& position, int file, int rank, int target);
// The black knight on `knight` reaches, never moving away from the target
// nor back to `previous`, over squares White does not hold unanswered, a
// square from which it stops the white pawn whose next square is (file,
// rank); the target rises one rank per jump.
bool CanBlackKnightCatchPawn(TChessboard& position, int knight, int targetFile, int targetRank, int previous);
