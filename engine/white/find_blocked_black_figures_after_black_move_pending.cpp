#include "engine/white/candidate_probe_services.h"

int FindBlockedBlackFiguresAfterBlackMove(TChessboard&, const TMove&) { return 0; }
