// Least form until its own part is written: nothing hangs.
#include "engine/black/defence_rule_predicates.h"

bool IsWhitePieceHangingWithoutCounterplay(TChessboard&, int) { return false; }
