// Black's best gain from promoting at once.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Over the black pawns on the second rank, with Black to move: the best gain
// of a legal promotion whose square White does not attack (8, plus the value
// of a white piece taken); 0 when there is none.
int BestBlackPromotionGain(TChessboard& position);
