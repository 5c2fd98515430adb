// Least form until its own part is written: taken as found, so the rule that needs none stays silent.
#include "engine/black/defence_rule_predicates.h"

bool FindBlackQueenOnLinesFromSquare(TChessboard&, int) { return true; }
