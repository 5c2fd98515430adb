// Switching SH_DONTLETFIGUREUNBLOCK on for a list of black figures, small
// queries on the list, and the walk that recognises a region closed by
// blocked black pawns.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Where the piece now on the square stood at the root of the search: the
// moves of the line followed backwards (the square itself at the root).
uint8_t TraceSquareToRoot(const TChessboard& position, int square);
// In the first pass only: switches the rule on for the squares (at most 8)
// and copies them into the search data's list and the position's.
void SetBlockedBlackFigures(TChessboard& position, int count, const uint8_t* squares);
// Index 0..7 of the square in the position's blocked squares, 255 when it is
// not listed.
uint8_t FindBlockedSquareIndex(const TChessboard& position, int square);
// Black has exactly one bishop, rook, queen or knight besides the listed
// ones, and every unlisted one is a rook next to its king.
bool IsOnlyFreeBlackPieceRookNextToKing(const TChessboard& position);
// From (file, rank) along the diagonals: every empty square reached is free
// on its rank and open above and below, and every black pawn met stands
// blocked by a white pawn without a black piece beside it that a white pawn
// holds. The blocked pawns go to rams, the squares entered to visited; path
// holds the branch (room for 64 squares). A square entered once is not
// walked again.
bool ExploreKingRegionRecursive(const TChessboard& board, int file, int rank, uint8_t* path, int depth,
                                TSmallByteSet& rams, TSquareSet& visited);
