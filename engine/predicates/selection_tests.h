// Two tests of the later-pass decision of the heuristics selection at the
// root.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

// White, to move, mates in two: a White move after which Black is
// checkmated, or after which every legal Black reply (a checking reply too)
// is met by a mate in one. A reply after which White can no longer mate
// defeats the move. Not the register-backed test of the move makers.
bool HasWhiteMateInTwoAtSelection(TChessboard& position);
// The diagonal region reached from the square over squares without black
// pieces is held by White's pawns: no White figure stands in it and every
// square of it that a White pawn cannot take on is closed off. visited
// collects the squares looked at (null: a set of the call's own).
bool IsDiagonalRegionHeldByWhitePawns(const TChessboard& position, int square, TSquareSet* visited);
