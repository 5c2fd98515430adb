// Least form until Black's threatened material is written: nothing known at
// risk.
#include "engine/black/piece_material.h"

int16_t EstimateBlackMaterialAtRisk(TChessboard&) { return 0; }
