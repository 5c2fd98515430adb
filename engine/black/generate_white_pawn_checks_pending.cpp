// Least form until its own part is written: none listed.
#include "engine/black/defence_rule_predicates.h"

int GenerateWhitePawnChecks(TChessboard&, int, TMove*) { return 0; }
