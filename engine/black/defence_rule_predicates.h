// Board tests the scoring rules of the black defence filter ask about the
// position after a Black defence (White to move). Each leaves the board as
// it found it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/black/pieces_around_square.h"
#include "engine/black/pieces_won_and_lost.h"
#include "engine/black/safe_white_moves.h"
#include "engine/black/vacated_square_tests.h"
#include "engine/black/white_capture_tests.h"
#include "engine/black/white_checks_after_defence.h"
#include "engine/black/white_king_in_check.h"
#include "engine/black/white_king_line_threats.h"
#include "engine/white/checks_and_captures.h"
#include "board/small_sets.h"

// On the file of the square and its two neighbours, above the square, the
// first man met is a pawn of either colour or the white king.
bool HasPawnAheadOnNearbyFiles(const TChessboard& position, int square);
// White's checking pawn moves (sixth and seventh rank pawns) into out.
int GenerateWhitePawnChecks(TChessboard& position, int flag, TMove* out);
// A white king or pawn stands on the file or a neighbouring one within the
// first n ranks.
bool HasWhiteKingOrPawnInFileBand(const TChessboard& position, int file, int n);
// A listed square holds a black pawn White cannot stop.
bool HasUnstoppableListedBlackPawn(TChessboard& position, const TSmallByteSet& squares);
// The White piece on the square has a legal move (White to move).
bool HasWhitePieceLegalMove(TChessboard& position, int square);
