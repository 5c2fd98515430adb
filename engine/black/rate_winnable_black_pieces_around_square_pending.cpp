// Least form until its own part is written: nothing winnable known.
#include "engine/black/defence_rule_predicates.h"

int RateWinnableBlackPiecesAroundSquare(TChessboard&, int) { return 0; }
