// Least form until its own part is written: no pawn check known.
#include "engine/black/defence_rule_predicates.h"

bool CanWhitePawnGiveCheck(TChessboard&) { return false; }
