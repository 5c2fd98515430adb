// Whether a Black move brings back a position of the line of play, as the
// black defence filter judges it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

enum class TFilterRepetition : uint8_t {
    None,         // no repetition that counts
    VerdictNow,   // the node ends at once as a repetition
    SearchFirst,  // the move is searched first (key -128)
    Deferred,     // the node ends as a repetition once every move is made
};

// The castling state of one colour on a board: 2 * [a-rook] + [h-rook]
// while the king and that rook stand untouched on their squares of the
// search's root position, 0 once the king has moved.
int FilterCastlingState(const TChessboard& board, bool white);

// The first earlier board of `board`'s line that equals it (squares and
// Black's castling state), an even number of plies up with only reversible
// moves between; null for none.
const TChessboard* FindEarlierEqualBoard(const TChessboard& board);

// The repetition test of the move just made on `next` (its parent is the
// filtered position). On a repetition *plies is the plies left of the
// repeated board. singleWhiteUnit: White started with one piece or pawn
// besides the king; workingPlies: the plies of the solve.
TFilterRepetition TestFilterRepetition(const TChessboard& next, bool singleWhiteUnit, uint16_t workingPlies,
                                       uint16_t* plies);
