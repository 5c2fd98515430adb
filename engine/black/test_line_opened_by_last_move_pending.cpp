// Least form until its own part is written: no opened line known.
#include "engine/black/defence_rule_predicates.h"

uint8_t TestLineOpenedByLastMove(TChessboard&, int, int) { return NoSquare; }
