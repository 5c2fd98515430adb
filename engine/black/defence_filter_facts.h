// The facts the black defence filter gathers before it looks at a move:
// once per call (the node) and once per scoring run.
#pragma once

#include "engine/black/defence_filter_frame.h"

// Fills the node facts of node.m_pPosition (Black to move); the position is
// changed only by lifting a piece for a test and putting it back.
void ComputeFilterNodeFacts(TFilterNodeFacts& node);
// Fills the facts of one scoring run; run.m_bRescoring is kept.
void ComputeFilterRunFacts(const TFilterNodeFacts& node, TFilterRunFacts& run);

// The square of a black pawn that promotes safely (second rank, or third
// rank reaching the second safely), 255 for none.
uint8_t FindSafeBlackPromotionSquare(TChessboard& position);
// The edge value of the black king: 1 - distance off the edge, and on the
// edge 4 (8 in a corner), weighed by the position's class flags.
int8_t FilterEdgeValue(const TChessboard& position);
// Black has counterplay enough that its pawns matter (figures counted on
// the board itself, so it serves the next-ply board too).
bool HasBlackCounterplayOnBoard(TChessboard& board);
