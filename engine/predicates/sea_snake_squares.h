// The sea snake's squares: the pendulum's second square and the white
// king's approach square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TSeaSnakeRecord;

// The first square along the pendulum's lines (rook lines, then bishop
// lines) that no white pawn can take on and that White does not hold
// (beyond the guard set, when one is given) or that Black defends well
// enough; squares of the skip set are passed over. 255 when none, or for a
// piece without line moves.
uint8_t FindPendulumSecondSquare(const TChessboard& position, int pendulum, const TSmallByteSet* guards,
                                 const TSmallByteSet& skip);
// A square from which the white king supports the one white piece that
// attacks a black man next to the black king; 255 when none or when the
// black king has a free square without the white king.
uint8_t FindWhiteKingSupportSquare(TChessboard& position);
// Where the white king should stand so that White's capture of the
// pendulum on one of its squares mates; the square nearest the king, 255
// when none.
uint8_t FindCaptureApproachSquare(TChessboard& position, const TSeaSnakeRecord& record);
// The empty squares on which the white king lets the move from → to mate
// (none between the two squares, none Black attacks).
void ListKingSquaresForMatingMove(TChessboard& position, TSquareSet& squares, int from, int to, uint8_t promotion);
// The set's square nearest to the given one (larger of file and rank
// distance, the first of equals); 255 for an empty set.
uint8_t FindNearestSquareInSet(const TSquareSet& squares, int square);
// The white king stands next to the square and may step onto it: Black
// does not attack it with the king lifted.
bool IsWhiteKingNextToSafeSquare(TChessboard& position, int square);
