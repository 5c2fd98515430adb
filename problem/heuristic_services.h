// The few services of the special heuristics, the position predicates, the
// multithreading levels and square tracing that the problem code calls.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "board/square_moves.h"
#include "engine/heuristics/heuristics_word.h"
#include "engine/threads/heuristics_code.h"

// Sets SH_DONTLETFIGUREUNBLOCK and copies the search data's blocked-figure
// squares into the position's list.
void EnableDontLetFigureUnblock(TChessboard& position);
