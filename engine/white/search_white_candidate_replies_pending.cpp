#include "engine/white/candidate_probe_services.h"

bool SearchWhiteCandidateReplies(TChessboard&, int) { return false; }
