// Which White man can take on a square or attacks it, the cheapest
// attacker, a black queen attacked by the last move, and White line pieces
// aiming at the black king through one man. The position is only read.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Bit 7 of a found square: a slider standing behind a pinned man of its line.
constexpr uint8_t BATTERY_PIECE = 0x80;

// The first White man that may move onto the square (the king next to it
// first, then pawns, knights, diagonal and straight sliders), pins obeyed;
// the white king's own safety is left to the caller.
bool FindLegalWhiteCapturerOfSquare(const TChessboard& position, int file, int rank, uint8_t* square);
// The piece code of the cheapest unpinned White attacker other than the
// king (first of equals), 0 when none.
uint8_t GetCheapestWhiteAttackerCode(const TChessboard& position, int file, int rank);
// A White man other than the king attacks the square, pins ignored.
bool IsSquareAttackedByWhiteIgnoringKing(const TChessboard& position, int file, int rank);
// The man that moved last, or a line it uncovered, attacks a black queen.
bool DoesLastMoveAttackBlackQueen(const TChessboard& position);
// The White line piece on the square aims at the black king through exactly
// one man that is no black slider of the line's kind: any such man (x-ray),
// or a black piece that is not a pawn (pin; the finder answers its square,
// 0 when none).
bool DoesWhiteLinePieceXrayBlackKing(const TChessboard& position, int square);
bool DoesWhiteLinePiecePinBlackPiece(const TChessboard& position, int square);
uint8_t FindBlackPiecePinnedByWhiteLinePiece(const TChessboard& position, int square);
