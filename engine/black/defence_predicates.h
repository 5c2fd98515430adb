// Small tests of the black defence filter that the position predicates ask.
#pragma once

#include "board/chessboard.h"

// The white piece on the square takes part in the net round the black
// king: a pawn one or two ranks below it, a knight within three king steps
// and five file-plus-rank steps, a rook or queen on or next to its file or
// rank.
bool IsWhitePieceNearBlackKing(const TChessboard& position, int file, int rank);
// Black, to move, has a move (not a pass) after which neither an unpinned
// white piece nor the white king can take the piece moved.
bool HasBlackUncapturableMove(TChessboard& position);
