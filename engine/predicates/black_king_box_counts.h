// Counts round the black king that the black node's rule blocks compare with
// their thresholds: White's men crowding the king and Black's men guarding
// it. Each reads the position and changes nothing.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black bishops, rooks, queens and knights within two squares of the black
// king (the box clipped to the board); the man on square (-1: none) counts
// only while White does not attack it.
uint8_t CountBlackFiguresNearBlackKing(const TChessboard& position, int square);
// White pawns from three files left to three files right of the black king
// and from three ranks below to one rank above it, 2nd to 7th rank only.
uint8_t CountWhitePawnsInWideBoxAroundBlackKing(const TChessboard& position);
// Black guards other than pawns and the king of the squares next to the
// black king, a guard counted once for every such square it guards.
uint8_t CountBlackDefendersOfKingZone(const TChessboard& position);
