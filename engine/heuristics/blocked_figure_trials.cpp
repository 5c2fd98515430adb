#include "engine/heuristics/blocked_figure_trials.h"

uint8_t PruneBlockedFigureList(TChessboard&, uint8_t, TBlockedFigureTrialCache*)
{
    return 0;
}
