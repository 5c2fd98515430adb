// Small predicates of the candidate generator: pawns ahead and below on a
// file, Black's guard of a file, a square of a box Black leaves free, a
// white piece's move off a line, and the clearing of the key-figure and
// forced-mate heuristics at the root.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white piece on (file, rank) has a legal one-step move (a knight: any
// move) that does not go along the line +-(fileStep, rankStep).
bool CanWhitePieceMoveOffLine(const TChessboard& position, int file, int rank, int fileStep, int rankStep);
// Black attacks a square of the file from the seventh rank down to the rank
// above `rank`.
bool IsBlackGuardingFileAboveRank(const TChessboard& position, int file, int rank);
// A white pawn stands on the file below the rank.
bool HasWhitePawnOnFileBelowRank(const TChessboard& position, int file, int rank);
// A black pawn stands on the file above the rank, up to the seventh rank.
bool HasBlackPawnAheadOnFile(const TChessboard& position, int file, int rank);
// Below the seventh rank: a black pawn stands on the file or a neighbouring
// one above the rank, up to the seventh rank.
bool HasBlackPawnInFrontSpan(const TChessboard& position, int file, int rank);
// The first square of the box spanned by a and b (widened by one where
// they share a file or rank), a and b apart, that Black does not attack;
// 255 when none.
uint8_t FindSquareInBoxNotAttackedByBlack(const TChessboard& position, int a, int b);
// Switches the key-white-figure and then the forced-mate heuristics off,
// recomputing the parameters word after each change.
void ClearKeyFigureAndForcedMateHeuristics(TChessboard& position);
