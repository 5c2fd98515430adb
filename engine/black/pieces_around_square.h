// Small measures of the material around a square that rate a Black
// defence, on the position after Black's move (White to move).
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Low byte: the White bishops, rooks, queens and knights next to the black
// king; high byte: how many of them are loose (no defender, or defended
// only by a loose one), 0 when there are fewer than two.
uint16_t CountLooseWhitePiecesAroundBlackKing(TChessboard& position);
// 0 to 3: how much White wins among the Black pieces a knight's jump or a
// line away from square: 0 nothing, 1 a pawn, 2 a figure, 3 Black's last
// figure or last heavy piece.
int RateWinnableBlackPiecesAroundSquare(TChessboard& position, int square);
// White's single queen can move to guard the square, or give a check from
// which it guards the square, without being taken. The position is left
// as it was (the queen's square is found on the board when pieces are not
// tracked).
bool HasWhiteMoveKeepingSquareSafe(TChessboard& position, int file, int rank);
// The distinct squares within one square of king (king included) that the
// rook, bishop or queen on piece sweeps.
int ListSquaresNearKingCoveredByLinePiece(const TChessboard& position, int king, int piece);
// The square of White's only queen; without queens, of the only rook;
// without either, of the only bishop or knight. 255 otherwise.
uint8_t GetSoleTopWhitePieceSquare(const TChessboard& position);
