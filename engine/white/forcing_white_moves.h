// Forcing White moves: moves that threaten mate once Black is made to pass,
// or that squeeze the black king when White is ahead in material; whether
// such a move leaves its piece (or the checking piece) where Black cannot
// take it; and the probe of a rook move behind a black pawn on its file.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White passes in place (a copy in its slot): the last move from and to the
// white king's square, one ply less, the black king's checker kept from
// the parent. Always true.
bool ApplyWhitePassMove(TChessboard& position);
// Black to move: after a Black pass on a copy (none when Black is in check)
// White has a mating move; on true it stands in the search data's found
// mating move.
bool FindMateThreatAfterBlackPass(TChessboard& position);
// Black to move: some Black move listed before the first one that lands on
// `stop` brings a piece to bear on `cover` (at once, or after a White pass
// from its new square).
bool CanBlackCoverSquare(TChessboard& position, int cover, int stop);
// White to move: White's moves that threaten mate after a Black pass, or
// that leave the black king no more room than the capture they make while
// White is ahead; each once, in generation order. Returns the count.
int SelectForcingWhiteMoves(TChessboard& position, TMove* moves);
// White to move: some forcing move leaves the moved piece, or the piece
// that gives check, where Black cannot take it.
bool HasForcingWhiteMoveWithSafePiece(TChessboard& position);
// For a white rook move to `square`: the square of the undefended black
// pawn first met above it on the file when a rook on that square promises
// play against it (by board tests, or because a capture there leads to a
// mate Black cannot cover), else 0.
uint8_t ProbeBlackPawnOnFile(TChessboard& position, int square);
