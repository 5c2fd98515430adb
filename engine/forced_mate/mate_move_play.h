// The light White move maker of the mate tests and the mate tests of one
// given White move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Plays a pseudo-legal White move on a next-ply copy (parent set): refuses
// illegal moves and moves the veto mode or the heuristics forbid, keeps the
// counts, king squares, tracked squares and capture records, sets the black
// king's checker and lowers the plies left. The move's score byte receives
// the en-passant flag. A refused copy is left half changed.
bool PlayWhiteMoveForMateTest(TChessboard& copy, TMove* move);

// The White move, made on the next ply slot, checkmates.
bool IsMateByWhiteMove(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByWhiteMove(TChessboard& position, int from, int to);
bool IsMateByWhiteMove(TChessboard& position, int from, int to, int promotion);
// Castling from e1 to the given square mates.
bool IsMateByWhiteCastling(TChessboard& position, int kingTo);
