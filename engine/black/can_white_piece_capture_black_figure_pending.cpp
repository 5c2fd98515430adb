// Least form until its own part is written: no capture known.
#include "engine/black/defence_rule_predicates.h"

bool CanWhitePieceCaptureBlackFigure(TChessboard&, int) { return false; }
