// Least form until its own part is written: no attack known.
#include "engine/black/defence_rule_predicates.h"

bool IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(TChessboard&, int, int, int) { return false; }
