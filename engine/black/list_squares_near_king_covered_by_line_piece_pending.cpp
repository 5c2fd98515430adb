// Least form until its own part is written: none counted.
#include "engine/black/defence_rule_predicates.h"

int ListSquaresNearKingCoveredByLinePiece(const TChessboard&, int, int) { return 0; }
