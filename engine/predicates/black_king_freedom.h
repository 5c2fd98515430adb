// How free the black king is after a Black move (White to move): its free
// squares, or a small fixed value when White's rooks and queens already
// form a net round it; the flights two steps away; the white pieces guarding
// its neighbourhood. The king (and men lifted for a recount) are put back
// before each returns.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The king's free squares (x-ray attacks counted), 3 for a four-flight net
// when limit is 3, the count after capturable guards are removed; above the
// limit, mode 1 (and mode -1 past its confinement check) looks one step
// further and answers 0 when no flight leads to more room than the limit.
uint8_t EvaluateBlackKingFreedom(TChessboard& position, uint8_t limit, int8_t mode);
// The same measure with free squares on the edge counting half (rounded
// down); always run as mode -1.
uint8_t EvaluateBlackKingFreedomEdgeHalved(TChessboard& position, uint8_t limit, uint8_t unused);
// Squares two steps from the black king that are free and reached through
// a free neighbouring square.
uint8_t CountSecondRingFlightsOfBlackKing(TChessboard& position, int unused);
// Distinct unpinned white pieces (not the king) directly attacking a square
// next to the black king.
uint8_t CountWhitePiecesGuardingBlackKingZone(const TChessboard& position);

// A white queen or rook stands two files (or ranks) from the black king and
// on, or seeing over empty squares, the king's rank (or file) there.
bool IsBlackKingCutOffAtDistanceTwo(const TChessboard& position);
// The white queen on queenSquare can take the file (rank) through (file,
// rank): through exactly one man White owns or can take there, or by moving
// onto it (along its rank or file, or diagonally) to a safe square with the
// line up to (file, rank) open.
bool CanWhiteQueenTakeFileSafely(TChessboard& position, int file, int rank, int queenSquare);
bool CanWhiteQueenTakeRankSafely(TChessboard& position, int file, int rank, int queenSquare);
