// Geometry of the fight around the black king: does a piece bear on the
// king's surroundings, can a bishop come near or step usefully, how far is
// a piece in bishop moves from the king's neighbourhood, can a white piece
// strike along a rank at a defender, how do the rank and file through a
// square serve a white rook, and can a black piece come next to its king.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// a lies in or next to the 7 x 7 box around b, or an empty diagonal ray
// from a leads towards the box.
bool CanReachBoxAroundSquare(const TChessboard& position, int a, int b);
// The bishop (of either colour) on the square has a diagonal step next to
// the black king, or a legal step onto a central square.
bool CanBishopMakeDiagonalStep(const TChessboard& position, int square);
// The bishop has a legal diagonal step onto a square off the edge lines.
bool CanBishopStepOffEdge(const TChessboard& position, int square);
// The white knight, bishop, rook or queen on (file, rank) bears on the
// black king's surroundings.
bool DoesWhitePieceBearOnBlackKing(const TChessboard& position, int file, int rank);
// The black knight, bishop, rook or queen on (file, rank) can step onto a
// square next to its king that holds no black man.
bool CanBlackPieceComeNextToOwnKing(const TChessboard& position, int file, int rank);
// Fewest diagonal moves from p to a free square of p's colour next to the
// black king, the piece on `lifted` taken off meanwhile; 255 when none.
int GetMovesToBlackKingNeighbourhood(TChessboard& position, int p, int lifted);
// The white piece, moving along its file, reaches a square from which it
// strikes along the rank at a black figure beside the black king.
bool CanPieceAttackAlongRankNearBlackKing(TChessboard& position, int square);
// A code byte for the rank and the file through (file, rank) as lines for
// a white rook: 1 and 2 usable rank and file; 4 and 8 a white rook or
// queen on them; 16 and 32 that piece attacked by Black; 64 and 128 it
// reaches the black king's neighbourhood.
uint8_t AssessRookLinesThroughSquare(TChessboard& position, int file, int rank);
