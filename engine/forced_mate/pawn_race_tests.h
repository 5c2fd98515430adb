// Static judgements about single pawns: will a white pawn promote, is the
// path of a white pawn contested. They read one position and its counts of
// remaining plies; none of them searches or makes a move.
#pragma once

#include "board/chessboard.h"

// Some black attacker of a square on the path of the white pawn on (file,
// rank) up to the eighth rank is not one the sea-snake analysis has tied to
// a duty and does not stand on `excepted`; or a black man stands on the
// path beyond the square directly ahead.
bool IsWhitePawnPathContested(const TChessboard& position, int file, int rank, int excepted);
