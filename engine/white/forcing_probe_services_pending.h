// Services of the forced-mate board tests and the position predicates that
// the forcing-move probes ask and that have no home yet. Each keeps its
// name and contract; the least forms say where they stop short.
#pragma once

#include "board/chessboard.h"
#include "engine/white/black_passed_pawns.h"
#include "engine/white/rook_sweep_tests.h"

// White to move: a move that mates at once (checking moves tried on the
// next ply); on true it stands in the search data's found mating move.
bool FindMatingOrEscapeMove(TChessboard& position);
