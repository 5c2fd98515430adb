// Services of the candidate probes that the pawn-race tests ask and that are
// not built yet, in their least forms: each gives the answer that keeps the
// asking test cautious (a pawn is never called unstoppable on their word).
#pragma once

#include "board/chessboard.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/white/black_pawn_race.h"
#include "engine/black/defence_filter_services.h"
#include "engine/white/pawn_line_clearing.h"
#include "engine/white/king_region_counts.h"
#include "board/small_sets.h"

// Some black piece other than the king and pawns has a legal move. Least
// form: yes, so that no locked black army is assumed.
bool HasMovableBlackPiece(TChessboard& position);
