// Least form until its own part is written: none counted.
#include "engine/black/defence_rule_predicates.h"

unsigned CountWhiteMovesSafeFromCapture(TChessboard&) { return 0; }
