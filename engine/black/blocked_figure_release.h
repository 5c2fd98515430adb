// Does a Black defence let a hemmed-in black figure out (the rule that
// keeps the listed figures shut in, SH_DONTLETFIGUREUNBLOCK), and did it
// leave a black pawn near the king without its guard.
//
// The lists read: the search data's blocked figures (m_nBlockedFigures,
// m_BlockedFigureSquares, as listed), its candidate figures
// (m_BlockedState.m_Candidates), the follow-the-line byte
// (m_bBlockedFiguresFromChain: a candidate counts only while it is the root
// position's piece, untouched by the line), and the position's own list of
// where each listed figure stands now (m_BlockedSquares, 255 when gone).
#pragma once

#include "board/chessboard.h"

// Before Black's move from vacated to `to`: 2 when a hemmed-in candidate
// figure gets out through the vacated square, 1 when it only gets onto it,
// 0 when none does.
int RateBlackFigureFreedByVacatedSquare(const TChessboard& position, int vacated, int to);
// After Black's move onto target: the moved piece stands on the way of a
// listed figure that still has a square to go to there. from is not read.
bool IsBlockedBlackFigureFreedOnBoard(const TChessboard& position, int from, int target);
// The free ways of the black bishop, rook, queen or knight on square,
// counted up to 2: a line direction whose first two squares are on the
// board and empty, a knight square without a black piece. 0 for anything
// else. A listed figure with fewer than two is nearly blocked.
int CountFreeWays(const TChessboard& position, int square);
// Before Black's move from -> to: 2 when it opens a whole free way to a
// nearly blocked listed figure, 1 when it frees a single square, else 0;
// the first listed figure that answers decides. Figures are taken on the
// squares they were listed on, or, once the relaxation has loosened the
// rule (m_BlockedState.m_bRelaxed), on the squares they stand on now.
int RateBlockedFigureRelease(const TChessboard& position, int from, int to);
// The rule is on and the square is one of the listed figures' squares now.
bool IsListedBlockedFigureSquare(const TChessboard& position, int square);
// After Black's move: a black pawn within three files and ranks of the
// black king was guarded before the move and is not now.
bool HasBlackPawnNearKingLostProtection(const TChessboard& position);
