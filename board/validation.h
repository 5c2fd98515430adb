// Checking a position set up square by square and deriving its fields.
#pragma once

#include "board/chessboard.h"

// No legal chess position gives one side more moves than this (218, a known
// record). A position where either side has more pseudo-legal moves is
// refused when it is set up: every move list holds such a position's moves
// with room to spare for the lines and promotions the search opens.
constexpr int MAX_LEGAL_MOVES = 218;

// The pseudo-legal moves of one side, counted with that side to move and as
// if no king were in check: each promotion counts four, and a castling counts
// when king and rook stand on their first squares with the squares between
// empty.
int CountPseudoLegalMoves(const TChessboard& position, bool white);

// Derives counts, king squares, checkers, tracking slots and the black king's
// edge distance; throws ChessException on a position that is not chess, or
// on one where a side has more than MAX_LEGAL_MOVES moves. The moves are
// counted last, so a position refused for them has every field derived.
// With reset set, the heuristics word and the class flags are cleared.
bool ValidatePosition(TChessboard& position, bool reset);
// The same work; answers false instead of throwing.
bool ValidatePositionQuiet(TChessboard& position, bool reset);
// "a1" .. "h8" (the letter in either case) to 0 .. 63; throws a std::string
// "Error in String2Square() " + text on a bad name.
int String2Square(const char* text);
