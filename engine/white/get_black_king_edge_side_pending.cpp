// Least form of the black king's edge side, from its square: on or next to
// exactly one edge line.
#include "engine/white/pending_services.h"

uint8_t GetBlackKingEdgeSide(const TChessboard& position)
{
    const int f = position.m_nBlackKingFile, r = position.m_nBlackKingRank;
    uint8_t side = 255;
    int sides = 0;
    if (r <= 1) { side = 0; ++sides; }
    if (f <= 1) { side = 1; ++sides; }
    if (r >= 6) { side = 2; ++sides; }
    if (f >= 6) { side = 3; ++sides; }
    return sides == 1 ? side : 255;
}
