// Safe checking moves of one white piece: checks Black cannot answer simply
// by taking the checking piece. With Black to move (not in check) each
// answers for the position after a Black pass.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

bool HasSafeWhitePieceMove(TChessboard& position, int square);
// As above, rejecting a check that repeats the position of four plies (or
// a multiple of two more) earlier.
bool HasSafeWhitePieceMoveCastlingAware(TChessboard& position, int square);
uint8_t CountSafeWhitePieceMoves(TChessboard& position, int square);
bool HasWhitePieceCheckingMove(TChessboard& position, int square);

// After a White move to `to`: the moved piece cannot simply be taken.
bool IsMovedWhitePieceSafe(TChessboard& after, int to);
// The position after a White move repeats an earlier one of the line.
bool IsRepetitionAfterWhiteMove(const TChessboard& after);
