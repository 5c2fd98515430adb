// How mobile each side stays: the black pieces that can still move (by
// several tests), and the least black mobility White reaches with a quiet
// move. The side not to move passes first on a copy in the ply stack; the
// caller's position is never changed.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The black piece on the square has a move (only captures, en passant
// included, with `capturesOnly`) that settles the line for Black or after
// which White has no mate in one.
bool HasBlackPieceQuietMove(TChessboard& position, int square, bool capturesOnly);
// Black pieces (the king included) with a safe move; a black pawn only by
// its captures. Squares go into the set when one is given.
int ListBlackPiecesWithSafeMoveCapturingPawns(TChessboard& position, TSmallByteSet* set);
// Black pieces with a safe move, pawns by all their moves.
int ListBlackPiecesWithSafeMove(TChessboard& position, TSmallByteSet* set);
// Black pieces with a legal move; a black pawn only by its captures.
int ListBlackPiecesWithLegalMoveCapturingPawns(TChessboard& position, TSmallByteSet* set);
int CountBlackPiecesWithLegalMoveCapturingPawns(TChessboard& position);
// White to move: the least number of mobile black pieces (legal moves,
// pawns by their captures) after a White move that gives no check; Black's
// officers plus one when no such move counts.
int LeastBlackMobilityAfterQuietWhiteMove(TChessboard& position);
