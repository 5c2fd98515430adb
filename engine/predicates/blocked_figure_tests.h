// Tests on the list of blocked black figures that SH_DONTLETFIGUREUNBLOCK
// keeps: the search data holds where each figure stood at the root, every
// position where it stands now (m_BlockedSquares, 255 for none).
#pragma once

#include "board/chessboard.h"

// The last move ended next to a listed figure, on one of its lines, and
// every listed figure still stands on its root square hemmed in by black
// men or the board's edge. The figures' present squares are written into
// the position's blocked squares on the way.
bool AreBlockedFiguresStillBlocked(TChessboard& position);
// The rule is on and the last move ended on a listed figure's square.
bool IsLastMoveOntoBlockedFigureSquare(const TChessboard& position);
// A listed figure attacks the square and may move along that line.
bool DoesBlockedFigureAttackSquare(const TChessboard& position, int square);
// The figure of entry `entry` can break out towards the from-square of the
// last move or towards the root square of figure `figure`.
bool CanBlockedFigureBreakOut(const TChessboard& position, int entry, int figure);
// From the square it reached (arriving by the step), the figure has a way
// on that leads away from its root square.
bool CanFigureGoFurther(const TChessboard& position, int rootSquare, int reached, uint8_t piece, int fileStep,
                        int rankStep);
