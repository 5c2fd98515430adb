// Least form until its own part is written: no counterplay known.
#include "engine/black/defence_rule_predicates.h"

bool TestBlackCounterplayAfterPieceMove(TChessboard&, int, int, int) { return false; }
