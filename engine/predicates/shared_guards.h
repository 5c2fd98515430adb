// Squares that two pieces both bear on and that only one piece of the
// first piece's side guards.
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The squares next to the square that the piece standing there attacks by
// its geometry (lines over empty squares), a1 first; empty for an empty
// square.
void TestPinsAroundSquare(const TChessboard& position, int square, TSmallByteSet& out);

// For each square h of the list: when the piece on h bears on a, the map
// is cleared (true); otherwise each square next to both that both pieces
// attack and that exactly one piece of a's side attacks is added once to
// the map's list of h. False for an empty list; true when an entry was
// added or the map was cleared.
bool MapSinglyGuardedSharedSquares(const TChessboard& position, int a, const TSmallByteSet& list,
                                   std::map<uint8_t, TSmallByteSet>& map);
