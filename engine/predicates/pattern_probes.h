// Patterns of long mating manoeuvres.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white bishop on square has no way out over squares it can use.
bool IsWhiteBishopTrapped(TChessboard& position, int square);
// White's last n pairs of moves were checks answered without capture and
// came back to an earlier set-up with Black poorer (White to move).
bool IsRepeatedWhiteSetup(const TChessboard& position, int16_t pairs);
// Two black pawns near White's rook pawn on pawnSquare keep Black's defence
// alive.
bool HasBlackPawnPairNearRookPawn(const TChessboard& position, int pawnSquare);
// Switches on the single-queen mate heuristic when its pattern is present;
// true when it is set on return.
bool TryEnableSingleQueenMate(TChessboard& position);
