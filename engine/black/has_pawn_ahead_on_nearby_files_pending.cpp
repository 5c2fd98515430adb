// Least form until its own part is written: none known.
#include "engine/black/defence_rule_predicates.h"

bool HasPawnAheadOnNearbyFiles(const TChessboard&, int) { return false; }
