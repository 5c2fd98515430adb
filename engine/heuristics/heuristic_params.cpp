#include "engine/heuristics/heuristic_params.h"

#include <cstring>

void ResetHeuristicParams(THeuristicParams& params)
{
    std::memset(&params, 0, sizeof params);
    params.m_nMainDiagonalSquare = 255;
    params.m_nPinnedFigureSquare = 255;
    std::memset(params.m_SeaSnakeSquares, 255, sizeof params.m_SeaSnakeSquares);
}
