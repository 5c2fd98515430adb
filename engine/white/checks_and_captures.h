// Tactics around the two kings: checks by white pawns, whether Black
// survives a run of White checks, white pieces stepping next to the black
// king, Black winning a white piece, and which piece gives check.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// A white pawn can give check with one move (push, double step or capture)
// that its pins allow.
bool CanWhitePawnGiveCheck(const TChessboard& position);
// Black survives White's checks for the plies (callers pass 3 after a Black
// move, White to move): every checking White move is answered at once, and
// the quiet ones lead nowhere.
bool CanBlackSurviveWhiteChecks(TChessboard& position, int plies);
// White hits the black king and a black rook at once, or has a forcing move
// whose piece stays safe.
bool HasWhiteForcingTacticalMove(TChessboard& position);
// The white line piece on the square can move next to the black king (or,
// White in check from there, take the checker) on a square Black cannot
// take back on and that White still guards.
bool CanWhitePieceMoveNextToBlackKing(TChessboard& position, int square);
// A white piece other than the king can move to the empty square, or a
// white figure can take the black piece on it.
bool CanWhiteOccupySquare(const TChessboard& position, int file, int rank);
// The pseudo-legal White move keeps its own king safe (the move's line
// clear, a king step to a square Black does not attack, pins respected).
bool IsWhiteMoveLegal(const TChessboard& position, const TMove& move);
// Black can take a white bishop, rook, queen or knight at once.
bool CanBlackCaptureWhiteFigure(TChessboard& position);
// Black to move wins the white piece on the square within the plies (odd:
// 3, or 1) against every White reply, following the piece as it moves.
bool CanBlackCatchWhitePiece(TChessboard& position, int square, int plies);
// An edge square attacked by Black only through knights (and the king),
// which the king cannot hold on its own.
bool IsEdgeSquareGuardedOnlyByBlackKnight(const TChessboard& position, int square);
// The square of a white piece giving check to the black king, 255 for none.
uint8_t FindWhitePieceCheckingBlackKing(const TChessboard& position);
// The square of a black piece giving check to the white king, 255 for none.
uint8_t FindBlackPieceCheckingWhiteKing(const TChessboard& position);
// The black king's check marker; in double check the last move's
// destination, or at the root the first checker found.
int GetBlackKingCheckerSquare(const TChessboard& position);
// The code of the piece checking the white king, with its file and rank
// (double check as above); asked only while the white king is in check.
uint8_t GetWhiteKingChecker(const TChessboard& position, int& file, int& rank);
