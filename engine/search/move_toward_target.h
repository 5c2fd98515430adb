// White moves that lead toward a target position of the problem (a
// position its sort indications pass through), so that they can be tried
// first. Only the order of moves depends on them.
#pragma once

#include <set>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Moves ordered by from, to and promotion kind.
struct TMoveOrder {
    bool operator()(const TMove& a, const TMove& b) const
    {
        return (a.m_nFrom << 16 | a.m_nTo << 8 | a.PromotionKind()) < (b.m_nFrom << 16 | b.m_nTo << 8 | b.PromotionKind());
    }
};
using TOrderedMoveSet = std::set<TMove, TMoveOrder>;

// Adds to moves a White move of the position that reaches the target board
// at once or lets White force it within two more plies (four when that
// finds nothing, or when every man already stands on the target). Nothing
// when either side lacks material the target has, or when two or more men of
// one side stand elsewhere than on the target. True when the set grew.
bool FindMoveTowardTargetBoard(TChessboard& position, const uint8_t target[64], const TSmallByteSet& freeSquares,
                               TOrderedMoveSet& moves);
