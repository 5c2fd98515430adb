// Static judgements about single pawns: will a white pawn promote, is the
// path of a white pawn contested. They read one position and its counts of
// remaining plies; none of them searches or makes a move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Some black attacker of a square on the path of the white pawn on (file,
// rank) up to the eighth rank is not one the sea-snake analysis has tied to
// a duty and does not stand on `excepted`; or a black man stands on the
// path beyond the square directly ahead.
bool IsWhitePawnPathContested(const TChessboard& position, int file, int rank, int excepted);

// The black pawn on (file, rank) is a dangerous runner: 0 when not,
// otherwise 1, 254 or 255 (callers test for non-zero). The strict form
// gives up on the pawn as soon as White can take it or stop it; the lenient
// one goes on to the path. `flag`, when given (lenient only), is set when a
// white piece blocking the path could be driven off by Black's counterplay.
uint8_t TestBlackPawnOnSquare(TChessboard& position, int file, int rank, bool strict, uint8_t* flag = nullptr);
// False when some black pawn on its second rank (other than on `to`) has an
// empty promotion square whose only unpinned white attacker is the man on
// `from`, and with that man moved to `to` White no longer attacks the
// promotion square nor the black king. The position comes back unchanged.
bool DoesWhiteMoveKeepBlackPromotionGuarded(TChessboard& position, int from, int to);
