// The probe with which White's candidate generator judges a move: can White
// keep the black king on the edge, or win material safely, by a short series
// of checks?
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/black/defence_predicates.h"

// Either side to move; budget: how many checks answered off the edge are
// allowed; kingsNear: the kings must stand two squares apart once the black
// king is on the edge.
bool CanWhiteDriveBlackKingToEdge(TChessboard& position, uint8_t budget, bool kingsNear);
// Black to move after one of White's checks.
bool CanWhiteDriveBlackKingToEdgeBlack(TChessboard& position, uint8_t budget, bool kingsNear);

// White, to move, has a legal move ending on the square (a capture when a
// black man stands there).
bool HasLegalWhiteCapturerOfSquare(TChessboard& position, int square);
