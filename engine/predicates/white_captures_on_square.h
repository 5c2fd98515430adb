// Whether White can take or cover a square once a piece is gone.
#pragma once

#include <cstdint>

#include "board/attack_lists.h"
#include "board/chessboard.h"

// Room for every White piece and two en-passant capturers.
constexpr int WHITE_CAPTURERS_CAPACITY = MAX_ATTACKERS + 3;

// With the piece on `square` lifted and White's check marker cleared, the
// white king (on a neighbour Black does not then attack) or an unpinned
// white piece attacks the first-rank square of `file`.
bool CanWhiteCoverFirstRankSquareWithPieceLifted(TChessboard& position, int file, int square);
// With the pieces on a and b lifted (a first) and White's check marker
// cleared, the white king (on a square Black does not then attack), an
// unpinned white piece or an en-passant pawn can take on the square.
bool FindWhiteAttackerWithSquaresCleared(TChessboard& position, int file, int rank, int a, int b);
// The White pieces that can take on the square and survive there: in check
// from elsewhere only the king; otherwise unpinned attackers, the king on an
// unguarded square and en-passant capturers, each kept when Black cannot
// take back (a capture that discovers check only next to the black king on
// a square White still guards). Answers their number; `out` holds
// WHITE_CAPTURERS_CAPACITY entries.
int ListLegalWhiteCapturersOfSquare(TChessboard& position, int file, int rank, uint8_t* out);
// The first such capturer, written to `out`.
bool HasLegalWhiteCapturerOfSquare(TChessboard& position, int file, int rank, uint8_t* out);
// The value of the most valuable black piece White can take at once (0 for
// none): in check, what the king takes or the checker; otherwise the black
// figures the king or an unpinned white piece attacks.
int BestWhiteCaptureValue(TChessboard& position);
