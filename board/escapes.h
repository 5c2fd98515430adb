// The moves of a side, and the escape and flight tests built on them.
#pragma once

#include "board/chessboard.h"

// All pseudo-legal moves of the side (the evasions when in check), at most
// `capacity` of them: a list of MAX_MOVES holds every position that the
// set-up accepts (see MAX_LEGAL_MOVES).
int GenerateWhiteMoves(TChessboard& position, TMove* out, int capacity);
int GenerateBlackMoves(TChessboard& position, TMove* out, int capacity);
// Black's moves as the probes list them: the evasions in check, otherwise
// every piece's moves from a1 to h8 and, under a move-veto mode, the pass.
int GenerateBlackMovesWithPass(TChessboard& position, TMove* out, int capacity);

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

