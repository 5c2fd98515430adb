// Capture, pin and recapture tests of the defence filters and the pruning.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// One of the first n listed squares (entries of 64 and above skipped)
// holds a piece worth less than the limit (an empty square is worth 0).
bool HasListedPieceCheaperThan(const TChessboard& position, int n, const uint8_t* squares, uint8_t limit);
// The black queen on the square has at most two moves (pins aside).
bool IsBlackQueenHemmedIn(const TChessboard& position, int square);
// The square's only unpinned black attacker is a pawn nothing guards; its
// square, or 0.
uint8_t FindSoleUndefendedBlackPawnAttacker(const TChessboard& position, int square);
// White, in single check from the piece that just moved, can take it.
bool CanWhiteCaptureCheckingPiece(TChessboard& position);
// The white man the piece on the square is the only guard of (a black
// attacker or the black king threatening it), or 255.
uint8_t FindPieceDefendedOnlyFrom(const TChessboard& position, int square);
// After Black's capture: the white man the taken piece alone guarded.
uint8_t FindSquareLeftUndefendedByCapture(const TChessboard& position);
// 1 unless the piece Black just took was pinned and White's recapture on
// that square is doubtful (several or no king-only attackers).
int TestRecaptureOnLastMoveSquare(TChessboard& position);
