// Least form until its own part is written: none.
#include "engine/black/defence_rule_predicates.h"

uint8_t GetSoleTopWhitePieceSquare(const TChessboard&) { return NoSquare; }
