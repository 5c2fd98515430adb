// Black's checking moves, found from the geometry between each black piece
// and the white king: a candidate list for the probes, which make each move
// and drop those the maker refuses.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

// Room a caller gives the list: every checking move plus the whole move
// lists of the pieces that may discover check.
constexpr int BLACK_CHECKING_MOVES_CAPACITY = 2 * MAX_MOVES;

// Black to move: direct checks of every piece (castlings whose rook checks
// along the f- or d-file, checking promotions, en passant that opens a
// line), then, for every piece but the queen standing between the white
// king and a black line piece of the matching kind, all of its moves (a
// bishop on such a diagonal and a rook on such a rank or file add none).
// Squares a1 to h8; a move may appear twice. Pins are not tested.
int GenerateBlackCheckingMoves(const TChessboard& position, TMove* out);
// The knight moves from (file, rank) onto squares not held by Black from
// which a knight attacks the white king.
int ListCheckingKnightMovesFromSquare(const TChessboard& position, int file, int rank, TMove* out);
