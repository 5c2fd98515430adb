// White mates in two, asked of the problem's temporary register first: the
// most asked board test of the search, so its answers are remembered.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The 64 squares do not tell the position's move possibilities: an en-passant
// capture is possible, or the castling rights by the line's history differ
// from those the king and rook squares suggest. Such positions stay out of
// the register. A position without a parent is never history-dependent.
bool IsHistoryDependentPosition(const TChessboard& position);

// White, to move, mates within min(plies left, 3) plies against every reply
// the search's makers accept (a pass too under a move-veto mode). Looked up
// in and stored into the problem's temporary register when the search is
// deep enough; the position is left as it was given.
bool HasWhiteMateInTwoWithRegister(TChessboard& position);
// White, to move, mates within min(plies left, 5) plies (three moves) against
// every reply the search's makers accept, the register asked and fed as for
// the mate in two.
bool HasWhiteMateInThreeCached(TChessboard& position);
