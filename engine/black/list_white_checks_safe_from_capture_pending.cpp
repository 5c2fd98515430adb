// Least form until its own part is written: no safe check listed.
#include "engine/black/defence_rule_predicates.h"

unsigned ListWhiteChecksSafeFromCapture(TChessboard&, const TMove*, int, TMove*) { return 0; }
