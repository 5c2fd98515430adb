// Position predicates that the chessboard probes ask.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/legality_filters.h"

// The black piece is pinned against its king and has no move along the pin
// line.
bool IsBlackPieceFullyPinned(const TChessboard& position, int file, int rank);
// The black piece on square has a legal move after which it attacks target.
// Uses the next ply slot and scratch, an array of capacity moves.
bool CanBlackPieceAttackSquareNextMove(TChessboard& position, int square, int target, TMove* scratch, int capacity);
// IsSquareAttackedByWhite with one square emptied for the call.
bool IsSquareAttackedWithVacatedSquare(TChessboard& position, int file, int rank, int vacated);
// A white pawn that attacks the square may take there as far as pins go.
bool CanWhitePawnCaptureOn(const TChessboard& position, int file, int rank);
// The white piece can still get free: not held by a black pawn above it
// that a listed blocked figure, or a black figure blocked itself, guards;
// and with a move that does not lose it (the king: a flight square).
bool CanWhitePieceGetFree(TChessboard& position, int file, int rank);
// Some black piece has a legal move after which it attacks the square; a
// piece standing on the square (not a pawn) counts when it can move at all.
bool CanAnyBlackPieceAttackSquareNextMove(TChessboard& position, int file, int rank);
