// Escape, flight and short-mate tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// All pseudo-legal moves of the side (the evasions when in check); the
// output needs room for MAX_MOVES.
int GenerateWhiteMoves(TChessboard& position, TMove* out);
int GenerateBlackMoves(TChessboard& position, TMove* out);

// Black, in check, has a legal answer; false is checkmate.
bool CanBlackKingEscapeCheck(TChessboard& position);
// The white king has a square to go to that Black does not attack.
bool CanWhiteKingMove(TChessboard& position);
// The black piece on the square has at least one legal move.
bool HasBlackPieceLegalMove(TChessboard& position, int file, int rank);
// The black king has a neighbouring square it may go to.
bool HasBlackKingFlightSquare(const TChessboard& position);

// White, to move, mates in one; the next ply slot holds the last move tried.
bool HasWhiteMateInOne(TChessboard& position);
// White mates within min(plies left, 3) plies.
bool HasWhiteMateInTwo(TChessboard& position);

// Black pawns beside the rook pawn's promotion path keep the defence alive.
bool HasBlackPawnPairNearRookPawn(const TChessboard& position, int pawnSquare);
// The key-white-figure trial after a black king move.
bool TestBlackKingMoveOnPlyStack(TChessboard& position, uint8_t* results);
// Black's move may enable the single-queen mate pattern.
void TrySingleQueenSection(TChessboard& position);
