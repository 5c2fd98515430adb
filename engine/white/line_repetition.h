// Repetitions along the line of play that leads to a position: the same
// board with the same side to move, the same board with the other side to
// move (a tempo lost or won), and a long stretch of reversible moves. One
// walk up the parent chain answers all three; nothing is changed.
#pragma once

#include "board/chessboard.h"

// The last move of the position can be taken back by another move: a pass,
// or a move of a piece other than a pawn onto an empty square.
bool IsReversibleLastMove(const TChessboard& position);
// Black's castling rights by the line (2 queen side, 1 king side), asked only
// with the black king on e8 and a black rook on a corner; 0 otherwise.
int BlackCastlingCodeByLine(const TChessboard& position);
// An earlier position of the line, an even number (4 or more) of plies up
// and reached over reversible moves only, has the same board and Black's
// castling state: its plies left when that is neither 0 nor above the
// problem's working plies, else 0 (the walk ends at the first equal board).
int FindSameSideRepetition(const TChessboard& position);
// The same board with the other side to move 3, 5, 7 or 9 plies up, reached
// over reversible moves: its plies left (0 when that is 0 or above the
// working plies); 1 when all four were compared over reversible moves
// without a match (a long reversible stretch, treated as a match); 0 when
// the chain ends or an irreversible move comes first.
int FindTempoRepetition(const TChessboard& position);
