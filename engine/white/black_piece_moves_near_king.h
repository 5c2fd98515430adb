// Whether a black pawn next to its king has a harmless move: one that
// neither allows an immediate mate nor gives away Black's only queen.
#pragma once

#include "board/chessboard.h"

// Black to move: some move of the black man on the square, made on the
// next-ply copy, is harmless (a move the move maker answers with the end of
// the line counts as harmless at once).
bool HasHarmlessMoveOfBlackPiece(TChessboard& position, int square);
// The same for any side to move: with White to move and not in check White
// passes first; with White in check every legal evasion must leave the
// pawn standing and a harmless move for it (true when White has none).
bool TestBlackPieceMovesNearKing(TChessboard& position, int square);
