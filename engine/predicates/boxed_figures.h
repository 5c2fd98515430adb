// Black figures boxed in by their own men, and pin tests with one square
// treated as empty.
#pragma once

#include "board/chessboard.h"

// The black man on the square has a first step (pins respected; the king:
// a flight square; pawns: a push or a capture, no double step).
bool CanBlackManStepAside(TChessboard& position, int figureSquare, int manSquare);
// A black man next to the figure (in its directions, with the board going
// on beyond it) can step aside.
bool CanBlackFigureBeUnboxed(TChessboard& position, int square);
// The piece on (file, rank) stepping to (toFile, toRank) leaves a pin line
// of its king, the piece on `vacated` lifted for the test.
bool IsPinnedAgainstWhiteKingWithSquareVacated(TChessboard& position, int file, int rank, int toFile, int toRank,
                                               int vacated);
bool IsPinnedAgainstBlackKingWithSquareVacated(TChessboard& position, int file, int rank, int toFile, int toRank,
                                               int vacated);
