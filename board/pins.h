// Pins against either king and the en-passant exposure tests.
#pragma once

#include "board/chessboard.h"

// The square (on a line with the black king) shields the king from a white
// line piece beyond it.
bool IsPinnedAgainstBlackKing(const TChessboard& position, int file, int rank);
bool IsPinnedAgainstWhiteKing(const TChessboard& position, int file, int rank);
// The white piece on the square cannot move at all because of a pin.
bool IsWhitePiecePinned(const TChessboard& position, int file, int rank);

// The move of a non-king piece from `from` to `to` cannot expose its own king.
bool IsBlackMoveSafeFromPin(const TChessboard& position, int from, int to);
bool IsWhiteMoveSafeFromPin(const TChessboard& position, int from, int to);

// En-passant captures only.
bool IsWhiteMoveExposingKing(TChessboard& position, const TMove& move);
bool IsBlackMoveExposingKing(TChessboard& position, const TMove& move);
bool DoesMoveDiscoverCheck(TChessboard& position, const TMove& move);
// Black's en-passant capture opens a line from a white line piece to the
// black king through both pawns' squares.
bool DoesEnPassantExposeBlackKing(TChessboard& position, const TMove& move);
