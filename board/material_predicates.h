// Yes/no tests on the material and its placement that the move makers ask.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White has no rook or queen, at most one bishop or knight and some pawns,
// and fewer than two black men stand next to the black king (none in a
// corner).
bool HasBlackKingFewNeighbours(const TChessboard& position);
// Black pawns in the 5 x 5 box around the black king.
int CountBlackPawnsNearBlackKing(const TChessboard& position);
// Black pawns in the 5 x 5 box centred on the square, cut at the edges.
int CountBlackPawnsAround(const TChessboard& position, int square);
// The piece now on square got there, along the parent chain, by moves of a
// black pawn (or a piece promoted from one).
bool HasBlackPawnMovedToSquare(const TChessboard& position, int square);
bool AreAllWhitePawnsOnOneRookFile(const TChessboard& position);
bool HasSameColouredWhiteBishops(const TChessboard& position);
void UpdateTrackedWhiteSquares(TChessboard& position);
bool HasBlackPawnOnFile(const TChessboard& position, int file);
bool HasWhitePawnCapture(const TChessboard& position);
// King and pawn against a bare king, drawn for the first white pawn.
bool IsDrawnKingPawnEnding(const TChessboard& position);
// Rook pawns with a bishop that does not control the promotion corner.
bool IsWrongBishopRookPawnDraw(const TChessboard& position);
// No white pawn can promote within the moves left.
bool AreWhitePawnsTooSlow(const TChessboard& position);
void PutPiece(TChessboard& position, int square, uint8_t code);
// Material of one side as 9 x queens + 5 x rooks + 3 x minor pieces + pawns.
int WhiteMaterialWeight(const TChessboard& position);
int BlackMaterialWeight(const TChessboard& position);
