// Tests for a white rook sweeping up black pawns: whether Black can bring a
// guard or a piece to a square without being mated at once, and the rook-on-
// the-first-rank patterns against black pawns that the candidate generator
// reads when it sets up a node.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Black to move has a move (of a piece not on the square) that brings a
// guard to the square, after which the moved piece does not hang and White
// has no mate in two by checks.
bool CanBlackGuardSquareSafely(TChessboard& position, int square);
// Black can move a piece other than the king onto the square without being
// mated in one; with White to move, after a White pass. A White side in
// check cannot pass: then the answer is yes, which claims nothing.
bool CanBlackReachSquareSafely(TChessboard& position, int square);
// The file midway between the last two listed black pawns on the first two
// ranks, four files apart, when White has one rook on the first rank
// against pawns alone and every white pawn is held; 0 otherwise.
int FindMiddleFileBetweenBlackPawns(const TChessboard& position, const TSmallByteSet& pawns);
// One white rook on the first rank (safe from pawns, not next to the black
// king) and one white pawn against at least two black pawns low on the
// board, none of them on neighbouring files.
bool TestRookOnFirstRankAgainstPawns(const TChessboard& position);
// Two groups of black pawns against a rook on the first rank: the file of a
// low pawn chain and the file of another free pawn, each with its
// neighbouring files clear; true and the two files written.
bool FindTwoBlackPawnGroupFiles(const TChessboard& position, uint8_t files[2]);
