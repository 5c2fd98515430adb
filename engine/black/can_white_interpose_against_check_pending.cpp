// Least form until the check tests are written: taken as a block, so the
// skewer rule stays silent.
#include "engine/black/defence_rule_predicates.h"

bool CanWhiteInterposeAgainstCheck(TChessboard&) { return true; }
