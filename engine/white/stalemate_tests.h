// Stalemate and blockade tests: a move that would stalemate Black, blocking
// Black's last mobile pawn, and the locked minor-piece ending White wins by
// waiting moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black, not in check, has no legal move.
bool IsBlackStalemated(TChessboard& position);
// White to move: every legal move to the square stalemates Black (also when
// there is none).
bool DoesEveryMoveToSquareStalemate(TChessboard& position, int square);
// Black has only the king and pawns, every other black pawn is stuck, and
// each listed white piece, put in front of the pawn on (file, rank), leaves
// the black king without a flight square.
bool IsBlackStalematedAfterBlockingPawn(TChessboard& position, int file, int rank, const uint8_t* squares, int count);
// The same for one white piece.
bool TestPawnBlockStalemate(TChessboard& position, int file, int rank, int square);
// The locked minor-piece ending: pawns blocked, minor pieces tied, the black
// king with a single free square whose other neighbours White covers, and
// the white king free to wait.
bool TestMinorPieceEndingCase(TChessboard& position);
