// Whether the first solving pass should already choose White's candidates
// as a later, less restricted pass does: decided once per heuristics
// selection from patterns of the root position.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TBlockedFigureTrialCache;

// Sets the problem's first-pass-as-later flag when the root position
// (at least 13 plies left, flag not yet set) shows a pattern in which the
// restricted first pass would waste its time: a sea-snake set-up without
// a black pawn pair, a sweeping white rook, a lone black figure against
// much more, few mobile pieces on either side, a black figure shut in, a
// guard-duty set-up, a short mate, too few white pieces against the
// king's flight under the key white figure. seaSnake asks for the sea-snake
// case as SH_SEASNAKE does. On the way a single mobile black figure may
// join the blocked figures under SH_DONTLETFIGUREUNBLOCK (tried with
// trials when given). 1 when the flag was set here; the board and the
// heuristics word come back, apart from those effects.
uint8_t ProbeWhiteMovesForHeuristicSelection(TChessboard& position, uint8_t seaSnake,
                                             TBlockedFigureTrialCache* trials);
