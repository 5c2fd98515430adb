// How many directions give a black rook or queen a move that does not
// simply lose it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The piece code of the cheapest unpinned white attacker of the square
// other than the king; 0 for none.
uint8_t CheapestWhiteAttackerValue(const TChessboard& position, int file, int rank);
// For a black rook (orthogonal) or queen (all eight) standing on the
// square: the neighbour directions, other than (skipFile, skipRank), in
// which it finds a square it can use without loss.
int CountSafeSquaresAroundSquare(TChessboard& position, int square, int skipFile, int skipRank, bool queen);
// Directions (0-4) that offer the black rook on the square a safe move.
int CountSafeRookDirections(TChessboard& position, int square);
// Directions (0-8) that offer the black queen on the square a safe move.
int CountSafeQueenDirections(TChessboard& position, int square);
