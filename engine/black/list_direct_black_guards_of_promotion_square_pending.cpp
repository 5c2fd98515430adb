// Least form until the promotion-square guards are written: no guard
// listed.
#include "engine/black/defence_rule_predicates.h"

int ListDirectBlackGuardsOfPromotionSquare(TChessboard&, int, uint8_t*, int) { return 0; }
