// Material patterns and king tests with which the automatic choice of the
// special heuristics reads the root position. Each is a plain test; the
// caller decides what it switches on.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/white/probe_support.h"

// A white queen or bishop stands on a diagonal through the black king,
// whatever stands between.
bool IsWhiteDiagonalPieceOnBlackKingDiagonal(const TChessboard& position);
// The square (of the piece White has just moved) is held by White, not
// attacked by Black, and a white pawn is on its way to promote while Black
// has at most one piece.
bool IsSquareHeldWhilePawnPromotes(TChessboard& position, int square);
// Takes White's queen off the board (count lowered); its square, or 255
// with nothing changed when there is none. The caller puts it back.
uint8_t RemoveWhiteQueen(TChessboard& position);
// The squares next to (file, rank) on the board that White attacks.
int CountNeighboursAttackedByWhite(const TChessboard& position, int file, int rank);
// White's bishops, all on one colour, and king against king and rook pawns
// all on one edge file.
bool IsBishopAndRookPawnEnding(const TChessboard& position);
// In that ending the corner distance limit to keep the black king near a
// corner (from the edge distances of its file and rank); 0 otherwise.
uint8_t GetKeepKingNearCornerLimit(const TChessboard& position);
// White has a queen and more than three pieces, and the black king, one
// square off the edge, has at most two free squares.
bool IsBlackKingCrampedNextToEdge(TChessboard& position);
// Queen alone against rook (with a bishop, or two knights and a long
// stipulation) and pawns, the black king on the edge: 1, else 0.
uint8_t IsQueenVersusRookAndPawnsEnding(const TChessboard& position);
// The forced-mate search should verify the heuristics: White not ahead in
// material (white value, black value), the black king off the edge with at
// most three free squares (freeSquares), and White with enough active
// pieces.
bool IsVerifyHeuristicsCase(TChessboard& position, int16_t whiteValue, int16_t blackValue, uint8_t freeSquares);

// White bishops, rooks, queens and knights that cannot get out, each by the
// trap test of its kind; their squares go to out when it is given.
int CollectTrappedWhitePieces(TChessboard& position, uint8_t* out);
// The white pawn on the square can be expected to promote in time.
// `tolerance` is how many free black pieces the material rule accepts.
bool TestWhitePawnPromotionOnSquare(TChessboard& position, int square, int tolerance = 0);
