// Tests on one white piece: whether it can move, and whether it has a move
// that does not lose it.
#pragma once

#include "board/chessboard.h"

// White not in check: the piece on the square has a legal move.
bool HasWhitePieceLegalMoveNoCheck(TChessboard& position, int square);
// The piece has a legal move that does not lose it (a static judgement of
// the exchange on the target square; false for the king and in double
// check).
bool HasNonLosingWhitePieceMove(TChessboard& position, int square);
// White in single check: the piece (not the king) takes the checker or
// interposes without losing itself.
bool HasNonLosingCheckAnswer(TChessboard& position, int square);
// After the White move from (fromFile, fromRank) to (toFile, toRank), Black
// wins the moved rook, minor piece or pawn.
bool CanBlackWinMovedRook(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool CanBlackWinMovedMinorPiece(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool CanBlackWinMovedPawn(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
