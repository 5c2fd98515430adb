// Least form until White's checks after a defence are written: no check
// known.
#include "engine/black/defence_rule_predicates.h"

bool CanWhiteCheckOnSquare(TChessboard&, int) { return false; }
