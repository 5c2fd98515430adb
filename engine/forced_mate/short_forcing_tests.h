// Two small fixed-shape searches that judge White's candidate moves: a win
// within four White moves, and the sea-snake reply test of a checking move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White, to move, wins within four of its moves (and the plies left): a
// checkmate, or a promotion to a queen that Black cannot take at once.
bool HasWhiteMateOrSafeQueenInFour(TChessboard& position);

// One of White's checking moves mates at once, or the given move (from, to)
// is a checking move that leaves Black exactly one reply not followed by a
// mate.
bool TestBlackRepliesForSeaSnake(TChessboard& position, int from, int to);

// Keeps the replies in the list (Black to move) that the black maker admits
// and after which White has no mate: in one with one ply left, in two
// within three plies, else within the plies left by the mate probes;
// returns their number, order kept.
int FilterBlackRepliesAvoidingMate(TChessboard& position, TMove* replies, int count);
