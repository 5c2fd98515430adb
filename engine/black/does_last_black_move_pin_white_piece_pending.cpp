// Least form until the pin tests are written: no pin known.
#include "engine/black/defence_rule_predicates.h"

int DoesLastBlackMovePinWhitePiece(TChessboard&) { return 0; }
