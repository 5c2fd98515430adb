// The sea-snake square table: which squares the plan may use, found by
// rating every square, accepting the squares whose route reaches the target
// by a king walk over accepted squares, and storing the table in the
// problem's position analysis cache; then the timed depth search for the
// record's result square.
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/forced_mate/sea_snake_probes.h"

struct TSeaSnakeRecord;
using TSeaSnakeRouteMap = std::map<uint8_t, TSmallByteSet>;

// The record's squares as the table reads them: A and B the pendulum's two
// squares, C the approach square (the target; 255 none), D the turn-back
// square (written here: the depth search's answer, 255 when none), the kind
// in m_nKind. The table goes into the output record's square table (-1
// excluded, 0 rejected or not reached, 1 accepted); accepted routes are
// added to `routes`. The cache entry is computed outside the cache's lock
// and inserted afterwards. Returns the output record, or the fallback's.
TSeaSnakeRecord* ComputeSeaSnakeTable(TChessboard& position, TSeaSnakeRecord* output, TSeaSnakeRecord& record,
                                      TSeaSnakeRouteMap& routes);
