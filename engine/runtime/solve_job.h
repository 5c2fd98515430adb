// A job of the console solve driver: a position copy with its own search data
// and ply stack, and the result moves.
#pragma once

#include <vector>

#include "board/chessboard.h"

struct TSolveJob {
    TChessboard* m_pPosition = nullptr;   // made by ChessboardConstruct with its own search data
    std::vector<TMove> m_ResultMoves;
};

// Frees the position's search data with its ply stack, the position, the
// result moves and the job.
void DeleteSolveJob(TSolveJob* job);
