// Least form until White's checks after a defence are written: no safe
// check known.
#include "engine/black/defence_rule_predicates.h"

bool CanWhiteSafelyCheckOnSquare(TChessboard&, int) { return false; }
