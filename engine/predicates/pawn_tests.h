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
// A man of the search data's pawn-route set, followed to the present and
// standing on the square's file or next to it, has a free way up its file:
// nothing but the white king on it, and from the second square on no black
// pawn beside it.
bool HasPassedListedPawnNearFile(const TChessboard& position, int square);
// A white pawn next to the black king, on the third rank or above, that
// another white pawn protects.
bool IsProtectedWhitePawnNextToBlackKing(const TChessboard& position);
// A black man other than the king within radius + 1 king steps of the black
// king.
bool HasBlackPieceNearBlackKing(const TChessboard& position, int radius);
