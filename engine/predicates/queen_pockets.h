// Mate pockets for a lone white queen: squares where the black king can be
// boxed in so that the queen mates from two squares away.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The square is a pocket (see the .cpp for the open/closed rule).
bool IsQueenMatePocket(const TChessboard& position, int file, int rank);
// Negative when l sorts before r: corners last, then the larger edge
// distance first.
int CompareSquaresByCentrality(uint8_t l, uint8_t r);
// Up to four pockets, the most central first, packed one per byte with the
// first in the highest used byte and 255 above it; 255 alone for none.
uint32_t PackSquaresOfPredicate(const TChessboard& position);
// Some packed square lies more than two king steps from the white king.
bool IsPackedSquareFarFromWhiteKing(const TChessboard& position, uint32_t packed);

// The square is attacked by an unpinned black piece other than the king, a
// black pawn counting only when its own square is protected the same way.
bool IsProtectedByBlackPieceChain(const TChessboard& position, int file, int rank);
// Squares a1 to h8 written as count-and-list pairs: the blocked men (white
// men but queens, black pieces but the king and pawns, and black pawns whose
// file below them down to the second rank is all blocked men) and, among
// those pawns, the ones nothing supports.
void PartitionSquaresByBlackPawnSupport(const TChessboard& position, uint8_t* blocked, uint8_t& blockedCount,
                                        uint8_t* unsupported, uint8_t& unsupportedCount);
