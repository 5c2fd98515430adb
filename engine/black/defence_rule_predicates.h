// Board tests the scoring rules of the black defence filter ask about the
// position after a Black defence (White to move). Each leaves the board as
// it found it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White wins the black piece on the square with a checking move.
bool CanWhiteWinPieceOnSquare(TChessboard& position, int square);
// White can take on the square with a move that gives check.
bool CanWhiteCheckOnSquare(TChessboard& position, int target);
// The White piece behind the checked white king that the check skewers;
// 255 for none.
uint8_t FindWhitePieceSkeweredByCheck(TChessboard& position);
// White can block the line of the check.
bool CanWhiteInterposeAgainstCheck(TChessboard& position);
// The piece Black just moved pins a White figure (the second form: any
// White piece, pawns included) against the white king: 0 no pin, 1 or 2
// grading how badly White holds the pinned piece.
int DoesLastBlackMovePinWhiteFigure(TChessboard& position);
int DoesLastBlackMovePinWhitePiece(TChessboard& position);
// White can give check on the square with a piece Black cannot take back
// safely.
bool CanWhiteSafelyCheckOnSquare(TChessboard& position, int target);
