#include "engine/white/candidate_probe_services.h"

#include "engine/forced_mate/mate_in_two.h"

bool ProbeWhiteMateWithRegister(TChessboard& position) { return HasWhiteMateInTwoWithRegister(position); }
