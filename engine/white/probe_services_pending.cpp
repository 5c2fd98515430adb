#include "engine/white/probe_services_pending.h"

bool HasKnightMoveTowardsSquare(TChessboard&, int, int, int, int, int) { return true; }

bool AreBlackFiguresBlocked(TChessboard&, TSmallByteSet&) { return false; }
