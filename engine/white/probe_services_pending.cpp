#include "engine/white/probe_services_pending.h"

bool HasMovableBlackPiece(TChessboard&) { return true; }
