// Mate probes beside the ones the nodes declare in mate_search.h: counts of
// black pieces that can move, the black king's flights and the blocked
// black figures of SH_DONTLETFIGUREUNBLOCK.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Black pieces with a legal move (with White to move: after a White pass);
// their squares are added to the set when one is given.
int CountBlackPiecesWithLegalMove(TChessboard& position, TSmallByteSet* squares);
// The same count; with the flag 0 a pawn counts only with a capturing move.
int CountBlackPiecesWithLegalMoveEx(TChessboard& position, int flag);
// The black king has more than n flight squares.
bool HasMoreBlackKingFlightsThan(TChessboard& position, int n);
// The figure on the square joins the blocked black figures; the index of
// the new entry, or 255 when refused.
uint8_t AddBlockedBlackFigure(TChessboard& position, int square);
// A White pass on a copy of the position in its ply slot, so that Black is
// to move: the last move from and to the white king's square, one ply less,
// the black king's checker kept.
TChessboard& MakeWhitePass(TChessboard& position);
