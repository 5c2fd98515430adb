// Least form until its own part is written: taken as yes, so the rule that needs a no stays silent.
#include "engine/black/defence_rule_predicates.h"

bool HasWhiteMoveKeepingSquareSafe(TChessboard&, int, int) { return true; }
