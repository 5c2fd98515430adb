// Least form until its own part is written: taken as present, so the rules that need none stay silent.
#include "engine/black/defence_rule_predicates.h"

bool HasWhiteKingOrPawnInFileBand(const TChessboard&, int, int) { return true; }
