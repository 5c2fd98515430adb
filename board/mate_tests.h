// Escape, flight and short-mate tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/pattern_probes.h"

// All pseudo-legal moves of the side (the evasions when in check); the
// output needs room for MAX_MOVES.
int GenerateWhiteMoves(TChessboard& position, TMove* out);
int GenerateBlackMoves(TChessboard& position, TMove* out);
// Black's moves as the probes list them: the evasions in check, otherwise
// every piece's moves from a1 to h8 and, under a move-veto mode, the pass.
int GenerateBlackMovesWithPass(TChessboard& position, TMove* out);

// Black, in check, has a legal answer; false is checkmate.
bool CanBlackKingEscapeCheck(TChessboard& position);
// The white king has a square to go to that Black does not attack.
bool CanWhiteKingMove(TChessboard& position);
// The black piece on the square has at least one legal move.
bool HasBlackPieceLegalMove(TChessboard& position, int file, int rank);
// The black king on (file, rank) has a neighbouring square it may go to:
// one that holds no black piece and that White does not attack with the
// king's square emptied.
bool HasBlackKingFlightSquare(const TChessboard& position, int file, int rank);
bool HasBlackKingFlightSquare(const TChessboard& position);

// White, to move, mates in one; the next ply slot holds the last move tried.
bool HasWhiteMateInOne(TChessboard& position);
// White mates within min(plies left, 3) plies.
bool HasWhiteMateInTwo(TChessboard& position);

// The key-white-figure trial after a black king move.
bool TestBlackKingMoveOnPlyStack(TChessboard& position, uint8_t* results);
// Black's move may enable the single-queen mate pattern.
void TrySingleQueenSection(TChessboard& position);
