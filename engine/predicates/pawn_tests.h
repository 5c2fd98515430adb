// Pawn capture and pawn mobility tests.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The one white pawn that may take on the square as far as pins go (its
// square), 64 when both may, 255 when none.
uint8_t FindUnpinnedWhitePawnAttacker(const TChessboard& position, int file, int rank);
// A white bishop (not a queen) sees the square and may move there as far as
// pins go.
bool CanWhiteBishopCaptureOn(const TChessboard& position, int file, int rank);
// White pawns with a push or a capture (of a black piece but the king) as
// far as pins go.
int CountMobileWhitePawns(const TChessboard& position);
// Some black pawn defended by a black piece other than a pawn can still
// move.
bool HasPieceGuardedMobileBlackPawn(const TChessboard& position);
// A white pawn right below the square with no white man beside it and no
// black man beside the square.
bool IsWhitePawnBelowUnsupported(const uint8_t* squares, int file, int rank);
bool HasWhitePawnInBox(const TChessboard& position, int firstFile, int firstRank, int lastFile, int lastRank);
// A black pawn between the files on the ranks from firstRank to the seventh.
bool HasBlackPawnInBox(const uint8_t* squares, int firstFile, int firstRank, int lastFile);
