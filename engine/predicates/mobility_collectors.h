// Which pieces of either side can do something at the root: the mobility
// lists behind the later-pass decision of the heuristics selection.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"

// White pieces with a legal move, their squares in the list (cleared
// first). With Black to move the count is taken after a Black pass; 0 when
// Black is in check.
int CollectMobileWhitePieces(TChessboard& position, TSquareList64& squares);
// Black pieces (the king and pawns too) with a legal move onto an empty
// square that is no capture; with White to move, after a White pass. Their
// squares are added to the set.
int CountBlackPiecesWithQuietMoves(TChessboard& position, TSmallByteSet& squares);
// White to move: over White's checking moves, the least Black mobility
// after the check, 0 when after some check Black has no move that does
// not lose at once (CanBlackMoveAfterWhitePass), 1 otherwise; the number
// of black queens, rooks, bishops and knights plus one when White has no
// check.
int MinBlackMobilityAfterWhiteChecks(TChessboard& position);
