// What White's line pieces can do next after a Black move: a queen capture
// that gives check and cannot be answered by taking back, a line opened onto
// a square, and the removal of a square's only black guard. Men lifted for
// a test are put back before the function returns.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/white/small_predicates.h"

// The first black man on a ray from the black king that the tracked white
// queen can take safely (Black cannot take back) and with check; with White
// in single check, the checker when the queen takes it with check. -1: none.
int8_t FindSafeTrackedQueenCaptureWithCheck(TChessboard& position);
// The same over every white queen, tried in square order.
int8_t FindSafeQueenCaptureWithCheck(TChessboard& position);
// A white line piece aims at square through exactly one man, a White one
// that has a legal move off that line.
bool CanWhiteDiscoverAttackOnSquare(TChessboard& position, int square);
// Black has no unpinned attacker (the king aside) of the square, or White
// can remove the only one: with the king, with an unpinned piece, or en
// passant.
bool CanWhiteTakeSoleBlackAttacker(TChessboard& position, int file, int rank);
