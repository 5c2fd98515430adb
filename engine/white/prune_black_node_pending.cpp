#include "engine/white/candidate_probe_services.h"

int8_t PruneBlackNode(TChessboard&, const TMove*) { return 0; }
