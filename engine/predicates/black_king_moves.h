// The black king's free squares in their forms, and the short probes on
// whether Black is mated after White's next move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The free squares of the black king (as CountBlackKingFreeSquares counts
// them), written in neighbour order to the search data's list; the count.
int ListBlackKingFreeSquares(TChessboard& position);
// Free squares round (file, rank) for the black king standing there, its
// own square emptied for the count.
int CountBlackKingFreeSquaresAt(TChessboard& position, int file, int rank);
// The same with the piece on square taken off for the count.
int CountBlackKingFreeSquaresAtWithoutPiece(TChessboard& position, int file, int rank, int square);
// A free neighbour from which the king reaches a free square two steps off.
bool CanBlackKingEscapeTwoSteps(TChessboard& position);
// Some White move leaves every inner square next to the black king (not on
// the board's edge, holding no black piece) attacked.
bool HasWhiteMoveCoveringInnerKingSquares(TChessboard& position);
// The king-lifted free squares after the move (8 for a move the heuristics
// veto).
int CountBlackKingFreeSquaresAfterMove(TChessboard& position, const TMove& move);
// The largest king-lifted count after a legal Black move (9 when a move is
// vetoed; 0 when there is none).
int MaxBlackKingFreeSquaresAfterBlackMove(TChessboard& position);

// Black, to move, is mated whatever it plays and White mates next move.
bool IsBlackMatedNextMove(TChessboard& position);
// Some White move onto the square leads to mate next move against every
// defence.
bool HasWhiteMateInTwoOntoSquare(TChessboard& position, int square);
// Black, to move, has exactly one legal move.
bool HasBlackExactlyOneLegalMove(TChessboard& position);
