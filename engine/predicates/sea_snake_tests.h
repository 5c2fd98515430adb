// Small tests of the sea-snake set-up analysis.
#pragma once

#include "board/chessboard.h"

// Fills the search data's bishop-wall set: the black pawns next to a black
// bishop whose diagonal neighbours on the board all hold black men.
void CollectBishopWallPawns(TChessboard& position);
// White has exactly a queen and a knight besides the king (no rook, bishop
// or pawn) and fewer than three black men stand next to the black king.
bool IsQueenKnightEndingWithOpenBlackKing(const TChessboard& position);
// With the piece on the square lifted, Black (to move, or after a White
// pass) is stalemated; false when White to move is in check.
bool IsStalemateWithPieceLifted(TChessboard& position, int square);
// King and pawns only for White; the black king on the eighth rank (b to
// g), white pawns on the sixth rank on both neighbouring files with the four
// squares in front of them empty and no black man but the king covering
// them.
bool HasTwoWhitePawnsBelowBlackKing(const TChessboard& position);
