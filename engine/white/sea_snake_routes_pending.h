// The square rater and the fallback of the sea-snake table, one member per
// record kind. Their own rules come with the forced-mate board tests; until
// then the least forms below accept every square without a route and leave
// the table as computed, which keeps every square open to the white king
// (the table only narrows a heuristic pass, never an exhaustive one).
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TSeaSnakeRecord;
using TSeaSnakeRouteMap = std::map<uint8_t, TSmallByteSet>;

// The rating of (file, rank) for the plan (1 accepted), with the squares of
// a route from it in `route` (empty when none) and `exclude` set when the
// square is to be left out.
uint8_t TraceSeaSnakeRoute(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                           TSmallByteSet& route, uint8_t& exclude);
// The kind's own computation of the output record when the depth search
// found no result square and the problem has a route set.
TSeaSnakeRecord* RunTimedSeaSnakeSearch(TChessboard& position, TSeaSnakeRecord* output, TSeaSnakeRecord& record,
                                        TSeaSnakeRouteMap& routes);
