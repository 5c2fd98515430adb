// Board tests of the forced-mate search that the chessboard probes ask.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TSeaSnakeRecord;

// Some of the eight squares next to the black queen is on the board and
// holds no black piece.
bool CanBlackQueenMove(const TChessboard& position, int file, int rank);
// Every one-step square of the black piece is off the board or black: all
// knight jumps for a knight; for a pawn the square below occupied and no
// white piece diagonally below; orthogonal neighbours for a rook, diagonal
// ones for a bishop, both for a queen. True for the king.
bool IsBlackPieceBoxedIn(const TChessboard& position, int file, int rank);
// The square of the piece the sea-snake record follows, or 255.
uint8_t FindTrackedPieceSquare(const TChessboard& position, const TSeaSnakeRecord& record);
// After a black pawn move: the pawn can take a white bishop, rook, queen or
// knight diagonally.
bool CanBlackPawnCaptureWhitePiece(const TChessboard& position);
// A white pawn that can neither advance nor capture.
bool IsBlockedWhitePawn(const TChessboard& position, int file, int rank);
// The square is of no use to a white piece.
bool IsSquareBarredForWhitePiece(const TChessboard& position, int file, int rank);
// The material and placement of the single-queen mate pattern (variant 0
// or 1) are present.
bool TestSingleQueenMatePattern(const TChessboard& position, int variant);
