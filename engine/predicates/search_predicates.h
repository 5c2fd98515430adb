// Position tests that the nodes of the mate search ask.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Neighbours of the black king that hold no black piece and that White does
// not attack, the king on its square.
int CountBlackKingFreeSquares(const TChessboard& position);
// The same with the king lifted, so that a checking line reaches the squares
// behind it.
int CountBlackKingFreeSquaresLifted(TChessboard& position);
// A white knight on a line to the black king, a white bishop on its file or
// rank, or a white rook on one of its diagonals, with every square between
// empty: a piece that would uncover a line by moving.
bool HasWhitePieceOnOpenLineToBlackKing(const TChessboard& position);
// The black bishop on square may be taken off for the one-colour reduction
// (the separation and approach conditions of that reduction).
bool CanRemoveBlackBishopForOneColour(const TChessboard& position, int bishopSquare, int whiteColour);
// The position still matches the zugzwang-triangle reference of its search.
bool MatchesZugzwangTriangleReference(const TChessboard& position);
// The moves of the next white piece from the cursor square (all evasions at
// once when White is in check), at most capacity of them. True while further
// pieces may follow.
bool GenerateNextWhitePieceMoves(TChessboard& position, TMove* moves, int capacity, uint8_t& count, uint8_t& cursor);
