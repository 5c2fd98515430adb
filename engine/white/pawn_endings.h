// Endings against black pawns: when a black pawn that cannot be stopped
// decides a minor-piece ending, whether taking Black's last figure frees
// such a pawn, whether scattered black pawns stay harmless against a white
// queen, and whether a white rook or bishop reaches a square in one or two
// moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// 1: a black pawn nobody stops decides (White cannot win the race); -1:
// White's own pawn is faster but the black pawn runs as well; 0 otherwise.
int8_t TestUnstoppableBlackPawnInMinorEnding(TChessboard& position);
// White to move: a legal capture of Black's only figure leaves a black pawn
// that decides (the test above at 1).
bool DoesCapturingLastBlackFigureFreePawn(TChessboard& position);
// No black figure can move and the lowest black pawns of the files stand
// apart, far from the white queen's file and the white king, or stuck.
bool TestScatteredBlackPawnsAgainstQueen(TChessboard& position);
// The white rook on `rook` reaches (file, rank) in `moves` (1 or 2) moves:
// along a clear (or clearable) line, or over a turning square Black does
// not attack.
bool CanRookReachSquareInMoves(const TChessboard& position, int rook, int file, int rank, int moves);
// The bishop twin.
bool CanBishopReachSquareInMoves(const TChessboard& position, int bishop, int file, int rank, int moves);
