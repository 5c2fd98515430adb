// Least form until its own part is written: no capture.
#include "engine/black/defence_rule_predicates.h"

unsigned BestWhiteCaptureClass(TChessboard&, const TMove*, int, uint8_t) { return 0; }
