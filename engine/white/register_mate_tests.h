// Short exhaustive mate searches of fixed depth that share their answers
// through the problem's temporary register: White mates within 5 or 7
// plies, every Black reply is mated, a check drives the black king to the
// edge. Whatever the plies left, the depth is the function's own.
#pragma once

#include "board/chessboard.h"

// White, to move, mates within min(5, plies left) plies. Looked up and
// stored at depth 5 where the register may key the position.
bool IsMateInPliesByAggregatedRegister(TChessboard& position);
// White, to move, mates within min(7, plies left) plies; depth 7 in the
// register.
bool IsMateInPliesLongByAggregatedRegister(TChessboard& position);
// The same question without a lookup; on true the search data's found-move
// slot holds White's first move (also when the answer is not stored).
bool IsMateInPliesLong(TChessboard& position);
// Black to move: every legal reply is mated within 5 plies. Without any
// legal reply only a checkmate counts, never a stalemate.
bool AreAllBlackRepliesMated(TChessboard& position);
// Black, in check, can only move the king, and every evasion that does not
// bring the king nearer the edge is mated within 7 plies.
bool DoesCheckDriveBlackKingToEdge(TChessboard& position);
