// Whether White wins material on a square: the cheapest free attacker
// takes, and wins when the victim is worth more or Black cannot take back.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Keeps only the entries of an attacker list that name a white rook (flag
// bits kept, order kept); used while only White's rooks count as capturers.
void KeepWhiteRookEntries(const TChessboard& position, uint8_t* attackers, uint8_t* count);
// The square of the white piece that wins on (file, rank), the excluded
// square passed over as a capturer; 255 when White wins nothing there.
uint8_t FindWinningWhiteCapturer(const TChessboard& position, int file, int rank, int excluded);
// Among the captures of the white piece on the square, the black piece
// White wins (the most valuable; the first listed among equals); 255 for
// none. The black king is never a target.
uint8_t FindBestTargetOfWhitePiece(TChessboard& position, int square);
// After the move from `from` to `to` is put on the board (a pawn stays a
// pawn), White wins on (file, rank): 1, else 0.
uint8_t IsSquareHeldAfterMove(TChessboard& position, int file, int rank, int from, int to);
