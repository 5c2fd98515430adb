// Line geometry of squares and moves, the walk to the root position and the
// colour-swapped board.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Two different squares on a common rank, file or diagonal.
bool AreSquaresOnLine(int a, int b);
// Every square strictly between a and b (on one line) is empty.
bool IsLineClearBetween(const TChessboard& position, int a, int b);
// a and b share a line whose squares between are empty once `vacated` is.
bool IsLineClearWithSquareVacated(TChessboard& position, int a, int b, int vacated);
// The square lies strictly between a and b on a common rank, file or
// diagonal.
bool IsSquareBetween(int square, int a, int b);
// The square lies on a diagonal through either square of the pair (low
// byte and high byte of `pair`), judged by file and rank differences so
// that no line wraps round the board's edge.
bool IsSquareOnMoveDiagonal(const TChessboard& position, int square, uint16_t pair);
// The square is seen from the move's to-square along a clear line and the
// first piece beyond it is a black piece moving along that line.
bool IsBlackLinePieceBeyondOnMoveLine(const uint8_t* squares, const TMove& move, int square);
// Two-leg line test near the black king: from s1 (on the king's file or
// rank) along its rank or file to a square X on a diagonal with the king,
// and from X along a diagonal to s2, both legs clear.
bool IsSquareOnOpenLineNearBlackKing(const TChessboard& position, int s1, int s2);

// A white piece pinning a black blocker on the key white figure's line to
// the black king: {square, 0}; {key figure's square, 1} for a rook the
// king has just stepped off; {255, 0} for none.
struct TPinnerOnKingLine {
    uint8_t m_nSquare;
    uint8_t m_bKeyFigure;
};
TPinnerOnKingLine FindPinnerOnBlackKingLine(TChessboard& position);

// The squares next to both a and b (king distance 2 apart), in the order
// the king probes them; answers the count.
int ListCommonNeighbourSquares(int a, int b, int* out);

// The first position up the parent chain without a parent.
const TChessboard* GetRootPosition(const TChessboard& position);
// Mirrors the board top to bottom and exchanges the colours of the pieces;
// no other field is touched.
void SwapColours(TChessboard& position);
