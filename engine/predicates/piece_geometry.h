// Attack geometry of single pieces and tests on the move just made.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The piece on square attacks target by its geometry alone (lines over
// empty squares; pins and checks not looked at; target's content ignored).
bool DoesPieceAttackSquare(const TChessboard& position, int target, int square);
// The same with the vacated square treated as empty for the test.
bool DoesPieceAttackSquareVacated(TChessboard& position, int target, int square, int vacated);
// The last move took Black's last queen.
bool IsBlackQueenJustCaptured(const TChessboard& position);
// Black, to move after a White move, can take the piece that just moved
// (false at once for a king, a pawn, a piece that took a black piece, or a
// capture next to the black king, and when White has plenty of pieces).
bool IsLastMoveRecapturable(TChessboard& position);
// Black, to move, can capture on the square at once (en passant included).
bool CanBlackTakeOn(TChessboard& position, int square);
