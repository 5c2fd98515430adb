// White moves that pin a black man against its king.
#pragma once

#include "board/chessboard.h"

// The White moves that bring a white line piece of the right kind (rook or
// queen on a file or rank, bishop or queen on a diagonal; a promotion into
// one too) onto the black king's line behind the black man on (file,
// rank), the squares between king and man empty: onto an empty square
// beyond the man or onto the first black man beyond it. Pseudo-legal, in
// the order of the squares from the man outwards. At most `capacity`.
int GenerateWhiteMovesPinningPiece(const TChessboard& position, TMove* out, int capacity, int file, int rank);
// The same, finding White's pieces through the tracked squares; only while
// tracking is on.
int GenerateWhiteMovesPinningPieceTracked(const TChessboard& position, TMove* out, int capacity, int file, int rank);
