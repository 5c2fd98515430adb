// The small mate search of SH_SINGLEQUEENMATE: White, with one queen (or
// with pawns), hunts the lone black king towards a target square or into a
// corner. The black node and the orderings of both sides' moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black to move: 1 when every Black move loses, 0 when Black escapes (also a
// move outside the search's scope), -1 when the black king got out of reach
// of the target square.
int8_t AuxMateSearchBlackNode(TChessboard& position, int parameter);
// White to move: 1 when White mates within the plies left, 0 when not, a
// negative answer of a black node passed up. The inner white node of the
// search, in the least form its black node needs: the queen's moves (every
// move without a queen), ordered, each answered by the black node; no
// register and no division of moves among threads.
int8_t AuxMateSearchWhiteNode(TChessboard& position, int parameter);
// Plays and keys Black's moves (farthest from the target first, refused
// last) and answers how many were made; -1 for a position outside the
// search's scope (a piece move, a repetition, a refuting move).
int SortAuxMateSearchBlackMoves(TChessboard& position, int count, TMove* moves, uint8_t target, int parameter);
// Keys and sorts White's moves toward the target or corner; true only when
// the black king stands on the target square and White mates in one (the
// list then stays as it was).
bool SortAuxMateSearchMoves(TChessboard& position, int count, TMove* moves, uint8_t target, int parameter);
// No black pawn can move.
bool AreBlackPawnsFrozen(const TChessboard& position);
