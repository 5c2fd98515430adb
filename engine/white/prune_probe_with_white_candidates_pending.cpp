#include "engine/white/candidate_probe_services.h"

bool PruneProbeWithWhiteCandidates(TChessboard&, int) { return false; }
