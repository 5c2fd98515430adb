// Least form until the exchange tests are written: no win known, so the
// rule that asks stays silent.
#include "engine/black/defence_rule_predicates.h"

bool CanWhiteWinPieceOnSquare(TChessboard&, int) { return false; }
