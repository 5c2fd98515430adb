// Whether a White piece is shut in: every square it could use holds one of
// its own immobile pawns or is guarded by a black pawn.
#pragma once

#include "board/chessboard.h"

// Every knight target on the board is barred (IsSquareBarredForWhitePiece).
bool IsWhiteKnightTrapped(TChessboard& position, int square);
// Every one of the eight directions is closed: barred and occupied next to
// it, barred squares leading to nothing free, a corner, or an edge square
// whose reflected square is barred.
bool IsWhiteQueenTrapped(TChessboard& position, int square);
// One direction (df, dr) of a line piece on the square that has stepped onto
// a barred empty neighbour: walking on over barred empty squares, the first
// unbarred square frees the piece unless it holds a White man that cannot
// get free; a barred occupied square or the board's edge closes it.
bool IsBarredWalkFree(TChessboard& position, int file, int rank, int df, int dr);
// The four directions of the rook on the square (towards file a, file h,
// rank 1, rank 8) are closed: blocked by its own pawns or barred squares,
// black men it cannot take without loss, squares a black pawn guards with
// a protected pawn chain behind it, or its own king on the first rank
// under a guarded black pawn.
bool IsWhiteRookTrapped(TChessboard& position, int square);
// The same judged for the trapped-piece count: only the rook's own blocked
// pawns close a direction at once, every other square goes through the
// pawn-guard test.
bool IsWhiteRookShutIn(TChessboard& position, int square);
// The black pawn on the square is protected (by a black pawn, or by a black
// bishop diagonally behind it) and no White pawn, bishop or knight can take
// it.
bool IsSquareThreatenedByBlackPawnAdvance(TChessboard& position, int file, int rank);
// The White bishop on the square is shut in by blocked White pawns: every
// diagonal neighbour is off the board, such a pawn, a corner, or an edge
// square from which the bishop, moved there for the test, is shut in too.
// The position comes back byte for byte.
bool TestTrappedWhitePieceRecursive(TChessboard& position, int square);
// Below (file, rank), on the file and the two beside it: no White king or
// pawn, no black piece on the file that a line to the black king pins, and
// every White figure that bears on the file's squares below can move out
// (on rank 1: the white king is more than a step from the square).
bool IsZoneBelowFreeOfTrappedWhitePieces(TChessboard& position, int file, int rank);
// The zone walk of the test above; with blackPins clear the black men on
// the file are not looked at.
bool IsFileZoneBelowFree(TChessboard& position, int file, int rank, bool blackPins);
