// The white king's walk up to the black king in king-and-pawn style mates:
// a layered distance map grown from the black king, and a concrete route
// whose length and first step order the king's moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The white king's route: its first step and the number of steps after it;
// both -1 when there is none.
struct TWhiteKingRoute {
    int m_nFirstStep = -1;
    int m_nLength = -1;
};

// The map distance of the white king's square minus 2, the map grown from
// the black king with the white king off the board; 255 when below 2 or
// never reached.
uint8_t GetWhiteKingWalkDistance(TChessboard& position);
// Grows the distance map (64 signed bytes, negative unreached) one layer
// from the frontier and recurses with the next layer while there is one.
// Under a one-colour veto mode the squares away from the black king keep
// to their colour and must keep the black king boxed; squares a black pawn
// would run past are left out; squares Black attacks get a distance but no
// further layer.
void WalkWhiteKingDistances(TChessboard& position, int8_t* distances, const TSquareSet& frontier);
// The route from the king walk over squares the white king may use.
TWhiteKingRoute FindWhiteKingRouteToBlackKing(TChessboard& position);
// The route's length; 255 when it is 0 (the king is one step away) or there
// is no route.
uint8_t GetWhiteKingRouteLength(TChessboard& position);
