// Small board tests of the black king's flight squares and of the white
// line pieces that hem it in; the flight counts of the white nodes and the
// black-node pruning ask them. A square lifted for a test is put back.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/small_board_functions.h"

// Flight squares with a corner and an edge square next to it: true with
// two of b1, g1, a2, h2, a7, h7, b8, g8 among them, or with one of them and
// another non-corner edge square next to it.
bool TestFlightSquaresEdgePattern(const TChessboard& position, const uint8_t* squares, int count);
// A white rook or queen on the file is the first man seen from the black
// king's rank along it (on that rank, then upwards, then downwards).
bool HasWhiteLinePieceOnFile(const TChessboard& position, int file);
// The same along a rank from the black king's file (then towards h, then a).
bool HasWhiteLinePieceOnRank(const TChessboard& position, int rank);
// An unpinned black man other than a pawn or the king covers a free square
// next to the black king.
bool HasBlackPieceGuardingKingNeighbour(const TChessboard& position);
// A white rook or queen shuts the black king in: next to it on its line
// (and, with Black to move, not simply taken), or on a neighbouring file or
// rank reaching one step past the king's rank or file.
bool IsWhiteRookConfiningBlackKing(TChessboard& position);
// Around (file, rank), the black king lifted: the free squares White does
// not attack, edge squares counting half (rounded down).
uint8_t CountFreeSquaresAroundEdgeHalved(TChessboard& position, int file, int rank);
