// How mobile each side stays: the black pieces that can still move (by
// several tests), and the least black mobility White reaches with a quiet
// move. The side not to move passes first on a copy in the ply stack; the
// caller's position is never changed.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/relaxation_tests.h"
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

// White pieces with a useful move: one that keeps the black king without a
// new flight square, leaves the moved piece safe and does not push a pawn
// into a blocked chain for nothing. With Black to move White's answer
// comes after a Black pass; with the black king in check (no pass
// possible) the answer is 0.
int ListWhitePiecesWithUsefulMove(TChessboard& position, TSquareSet* set);
// White pieces other than pawns with a safe move; in check, the answer
// after the first legal king move. Black to move as above.
int ListWhiteOfficersWithSafeMove(TChessboard& position, TSquareSet* set);
// The same without the in-check rule (the flag is not read).
int ProbeWhiteMovesAgainstKingFlight(TChessboard& position, bool flag, TSquareSet* set);
// A black bishop stands diagonally next to the square.
bool IsBlackBishopDiagonallyNextTo(const TChessboard& position, int file, int rank);
