// Position predicates that the chessboard probes ask.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/legality_filters.h"

// The black piece is pinned against its king and has no move along the pin
// line.
bool IsBlackPieceFullyPinned(const TChessboard& position, int file, int rank);
// The black piece on square has a legal move after which it attacks target.
// Uses the next ply slot; scratch holds 248 moves.
bool CanBlackPieceAttackSquareNextMove(TChessboard& position, int square, int target, TMove* scratch);
// IsSquareAttackedByWhite with one square emptied for the call.
bool IsSquareAttackedWithVacatedSquare(TChessboard& position, int file, int rank, int vacated);
// A white pawn that attacks the square may take there as far as pins go.
bool CanWhitePawnCaptureOn(const TChessboard& position, int file, int rank);
// The white piece with a black pawn in front of it can still get free.
bool CanWhitePieceGetFree(const TChessboard& position, int file, int rank);
