// A White capture that mates, or after which every Black reply is mated
// at once.
#pragma once

#include "board/chessboard.h"

// White to move: the White captures (capturing pieces from a1 upward) are
// tried on the next ply slot. A capture Black can simply answer by taking
// the capturer (an unpinned black piece, or the black king on a square
// White does not defend) is passed over unless it gives a discovered or
// double check. A capture qualifies when Black is mated after it or every
// legal reply allows White's short mate; the first one is written to the
// search data's first-mating-move field. False when none qualifies.
bool FindMatingWhiteCapture(TChessboard& position);
