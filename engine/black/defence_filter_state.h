// What the black defence filter keeps in a thread's search data between its
// own calls: how deep filter calls are nested and which call is outermost.
// Other searches read the nesting to tell whether they run inside a filter.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TDefenceFilterState {
    uint8_t m_nNesting;                   // active filter calls of this thread
    const TChessboard* m_pOutermost;      // position of the outermost active call
    uint8_t m_nKeyLinePinnerSquare;       // pinner on the black king's line of the key white figure
};
