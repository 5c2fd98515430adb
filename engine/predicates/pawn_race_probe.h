// How many White moves a white pawn needs to promote while Black, apart
// from answering checks, does nothing: black node pruning cuts its depth
// by it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The number of White moves to promotion (1 to 3), or 255 when no white
// pawn qualifies. With Black to move Black passes (or plays its first
// accepted evasion). With deep set, a pawn's captures are followed one
// level further.
uint8_t ProbeWhitePawnRace(TChessboard& position, bool deep);
// White to move: the white king first takes the man on the square (Black
// having at most that one piece besides pawns), then the race is probed.
uint8_t ProbeWhiteKingCaptureThenPawnRace(TChessboard& position, int square);
