// Least form of the race of a black pawn against the white king: the king's
// step is kept (White is taken to win the race), so no candidate is lost
// until the race is judged.
#include "engine/white/pending_services.h"

bool ProbeBlackPawnRun(TChessboard& /*position*/, int /*file*/, int /*rank*/, const uint8_t* /*reference*/,
                       uint8_t* /*work*/, uint8_t* out)
{
    if (out)
        *out = 0;
    return true;
}
