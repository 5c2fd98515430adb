// The board tests the forcing-move probes share.
#pragma once

#include "board/chessboard.h"
#include "engine/white/black_passed_pawns.h"
#include "engine/white/rook_sweep_tests.h"
