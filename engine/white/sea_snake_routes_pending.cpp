#include "engine/white/sea_snake_routes_pending.h"

uint8_t TraceSeaSnakeRoute(TChessboard&, int, int, const TSeaSnakeRecord&, TSmallByteSet& route, uint8_t& exclude)
{
    route.Clear();
    exclude = 0;
    return 1;
}

TSeaSnakeRecord* RunTimedSeaSnakeSearch(TChessboard&, TSeaSnakeRecord* output, TSeaSnakeRecord&, TSeaSnakeRouteMap&)
{
    return output;
}
