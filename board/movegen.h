// Pseudo-legal move generators. Each writes {from, to, promotion} records
// into the caller's array (leaving the score byte as it is) and returns the
// number written; promotions are written as four records. At most
// `capacity` records are written: the moves past it are dropped.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White pieces.
uint8_t GenerateWhitePawnMoves(const TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateWhitePawnMovesOffKingLine(const TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateWhitePawnCaptures(const TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateWhitePawnEvasions(TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateWhitePawnCaptureEvasions(TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateWhiteLineMoves(const TChessboard& position, int square, TMove* out, int capacity);
uint8_t GenerateWhiteDiagonalMoves(const TChessboard& position, int square, TMove* out, int capacity);
uint8_t GenerateWhiteKnightMoves(const TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateWhiteLineCaptures(const TChessboard& position, int square, TMove* out, int capacity);
uint8_t GenerateWhiteDiagonalCaptures(const TChessboard& position, int square, TMove* out, int capacity);
uint8_t GenerateWhiteKnightCaptures(const TChessboard& position, int file, int rank, TMove* out, int capacity);
// Steps (pseudo-legal) and castling (fully checked).
uint8_t GenerateWhiteKingMoves(const TChessboard& position, int file, int rank, TMove* out, int capacity);

// Black pieces.
uint8_t GenerateBlackPawnMoves(const TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateBlackKnightMoves(const TChessboard& position, int file, int rank, TMove* out, int capacity);
uint8_t GenerateBlackDiagonalMoves(const TChessboard& position, int square, TMove* out, int capacity);
uint8_t GenerateBlackLineMoves(const TChessboard& position, int square, TMove* out, int capacity);
uint8_t GenerateBlackKingMoves(const TChessboard& position, int file, int rank, TMove* out, int capacity);

// The moves of the piece on a square, by its kind; 0 for anything else.
uint8_t GetWhitePieceMoves(TChessboard& position, int square, TMove* out, int capacity);
uint8_t GetBlackPieceMoves(const TChessboard& position, int square, TMove* out, int capacity);

// Answers to a check, pseudo-legal: king steps, captures of the checker,
// interpositions and the en-passant capture of a checking pawn.
int GenerateWhiteEvasions(TChessboard& position, TMove* out, int capacity);
int GenerateBlackEvasions(TChessboard& position, TMove* out, int capacity);

// The pieces (king excluded) that can move onto an empty square, as
// (file, rank) pairs.
uint8_t ListWhitePiecesMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pairs);
uint8_t ListBlackPiecesMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pairs);

// No move of the chain from this position back to the root ended on square.
bool IsSquareUntouchedSinceRoot(const TChessboard& position, int square);
