// Small counts and tests on squares near the black king, on rectangles of
// squares (a black pawn's path towards the first rank) and on the blocked
// black figures.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/material_predicates.h"

// White rooks that bear on the black king's file or rank over an open way,
// safe from Black's pieces and not loose next to the king.
int CountActiveWhiteRooksNearBlackKing(TChessboard& position);
// Every on-board knight square of (file, rank) holds a black man other
// than the king.
bool AreKnightSquaresBlockedByBlack(const TChessboard& position, int file, int rank);
// b lies in the region above a that the pawn-path routines accept.
bool IsSquareInConeAhead(int a, int b);
// Some square of files first..last, ranks 0..lastRank that no black man but
// the king covers is held by White.
bool HasWhiteHeldSquareInRect(TChessboard& position, int firstFile, int lastFile, int lastRank);
bool HasWhiteHeldSquareInRectWithoutPiece(TChessboard& position, int firstFile, int lastFile, int lastRank,
                                          int square);
// White attacks some square of the rectangle, the given square emptied.
bool IsAnySquareInRectAttackedByWhite(TChessboard& position, int firstFile, int lastFile, int lastRank, int square);
// Black men other than pawns next to the black king.
int CountBlackPiecesAroundBlackKing(const TChessboard& position);
// Any black man (pawns included) next to the black king.
bool HasBlackPieceNextToBlackKing(const TChessboard& position);
// 255 when the black king is on or next to no single edge side; else 1 when
// the square is more than one (three: two) lines from the king along it.
uint8_t IsSquareTwoLinesFromBlackKingAlongEdge(const TChessboard& position, int square);
uint8_t IsSquareThreeLinesFromBlackKingAlongEdge(const TChessboard& position, int square);
// Sums over the black king's neighbours of the white attackers (unpinned
// ones; all of them).
uint8_t SumUnpinnedWhiteAttackersAroundBlackKing(const TChessboard& position);
uint8_t SumWhiteAttackersAroundBlackKing(const TChessboard& position);
// Squares of the ray from (file, rank) that Black does not guard, or guards
// only with pawns no other black man protects.
int CountUnguardedSquaresAlongRay(const TChessboard& position, int file, int rank, int fileStep, int rankStep);
// Under SH_DONTLETFIGUREUNBLOCK, a blocked figure still stands on its start
// square, which is the square.
bool IsBlockedFigureOnStartSquare(const TChessboard& position, int square);
// A blocked figure next to the square, whose start square is in the
// passed-figure list, is not protected by Black.
bool HasFreeListedBlockedFigureNear(const TChessboard& position, int square);
