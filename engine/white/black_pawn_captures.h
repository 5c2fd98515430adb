// Black pawns White can win, and the guards of Black's promotion squares:
// taking a pawn with the piece that alone holds a promotion square, or moving
// that piece away, lets another pawn queen.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// What White's attacks on black pawns come to.
struct TAttackedBlackPawns {
    int m_nAttacked = 0;            // pawns White attacks
    int m_nCapturable = 0;          // of those, the ones White can really take
    int m_nNearestFree = 8;         // white king distance to the nearest undefended pawn away from the black king
    int m_nNearestUnprotected = 8;  // white king distance to the nearest pawn no black pawn protects
    int m_nAttackedLow = 0;         // attacked pawns on the second to fourth ranks (squares below 24)
    int m_nCapturableLow = 0;       // capturable ones there
    int m_nStuckLow = 0;            // capturable low pawns that can neither move nor be helped
};

// Counts the attacks on the black pawns of the list that still stand (all
// black pawns in square order without a list) and fills the summary;
// answers the total number of White attacks on them.
int CountAttackedBlackPawns(TChessboard& position, TAttackedBlackPawns& out, const TSmallByteSet* pawns = nullptr);
// After the White move from `from` to `to`, White attacks every promotion
// square of every black pawn on its second rank (that pawn lifted), or the
// move gives check. The position comes back unchanged.
bool DoesWhiteMoveCoverBlackPromotionSquares(TChessboard& position, int from, int to);
// The promotion kinds other than the given one, in the order bishop, rook,
// queen, knight; empty for a kind that is no promotion.
void ListOtherPromotionKinds(uint8_t kind, TSmallByteSet& kinds);
