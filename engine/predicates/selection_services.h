// Two tests of the heuristics selection and the forced-mate decision: is
// White's queen lost, and how much of the blocked black material a piece
// bears on next to it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White's queen (the tracked first queen with tracking on, else the only
// one: false with two or more) is attacked and lost: in double check; or
// not in check and no move takes it to a square no unpinned black piece
// other than the king attacks and the black king cannot take either; or in
// check from a square it cannot take on, or can take on only into a
// losing exchange. *exchange (when given) is set to 1 when the queen's
// capture of a single-attacker checker is the exchange that loses it,
// else 0.
bool IsWhiteQueenLost(TChessboard& position, uint8_t* exchange = nullptr);
// Under SH_DONTLETFIGUREUNBLOCK: the summed values of the listed blocked
// figures within one step of the square that the piece on the square
// attacks; 0 otherwise.
int ValueOfBlockedFiguresAttackedFrom(const TChessboard& position, int square);
