// Least form until its own part is written: none counted.
#include "engine/black/defence_rule_predicates.h"

uint16_t CountLooseWhitePiecesAroundBlackKing(TChessboard&) { return 0; }
