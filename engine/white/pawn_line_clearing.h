// Pawn races: can a line be opened, can a white piece get to a black
// pawn's path in time, can a black knight get in front of a white pawn.
#pragma once

#include "board/chessboard.h"

// The line between the two squares (both excluded; on one rank, file or
// diagonal) holds at most one piece, and that piece can leave or be taken.
bool CanLineBeCleared(const TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// Some white knight, bishop, rook or queen reaches or attacks a square of
// the black pawn's path in time.
bool CanWhitePieceStopBlackPawn(TChessboard& position, int pawn);
// The black knight on `knight` can reach a square from which it stops the
// white pawn whose next square is (file, rank).
bool HasKnightMoveTowardsSquare(TChessboard& position, int knight, int file, int rank);
