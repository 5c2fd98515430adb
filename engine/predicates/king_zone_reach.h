// Whether one white piece can, with one legal move, attack a square next to
// the black king: moving itself, taking on the way, castling, promoting, or
// uncovering a white line piece behind it.
#pragma once

#include "board/chessboard.h"

// With the vacated square counted empty, the two squares are a knight's
// jump apart or share a rank, file or diagonal with only empty squares
// between.
bool IsMovePathClearWithVacatedSquare(const TChessboard& position, int vacatedFile, int vacatedRank, int fromFile,
                                      int fromRank, int toFile, int toRank);
// The white piece on square can attack a square next to the black king
// after one of its legal moves (a static test; no move is played).
bool CanWhitePieceAttackBlackKingZoneNextMove(TChessboard& position, int square);
