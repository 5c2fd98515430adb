// Least form until the check tests are written: no skewer known.
#include "engine/black/defence_rule_predicates.h"

uint8_t FindWhitePieceSkeweredByCheck(TChessboard&) { return NoSquare; }
