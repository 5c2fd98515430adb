// Two small bounded searches about material: whether Black wins back
// material by force, and White's three-ply gain that counts only against a
// besieged black king.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black (plies odd) or White (plies even) to move: Black reaches a balance
// of at least `target` whatever White does, counting Black's gains up and
// White's down. With an array, answers the number of successful first
// Black moves written there (a move after which White can no longer mate is
// written alone and answers 1); without one, 1 or 0. A Black side without
// a move succeeds when stalemated and fails when mated.
int CanBlackForceMaterialGain(TChessboard& position, int plies, int16_t target, int16_t balance, TMove* moves);
// White wins material within three plies against a black king that White
// besieges and whose figures cannot move; false with fewer than 5 plies
// left.
bool RunThreePlyProbe(TChessboard& position);
// At least three white pieces bear on the black king's zone and no black
// figure can move.
bool IsBlackKingZoneBesieged(TChessboard& position);
