// How much freedom Black has: piece mobility, crowding round the king,
// attacks on a square next move and escapes from short mates.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The black piece on the square has a first step by its geometry (the
// king: a flight square); pins, checks and attacks are not looked at.
bool CanBlackPieceMove(const TChessboard& position, int file, int rank);
// The black piece (not the king) is boxed in by its own men and the edge.
bool IsBlackPieceImmobile(const TChessboard& position, int file, int rank);
// Black pieces on the squares next to the black king.
uint8_t CountBlackPiecesNextToBlackKing(const TChessboard& position);
// Some black piece other than the one on the target square has a legal move
// after which it attacks the target square.
bool CanBlackAttackSquareNextMove(TChessboard& position, int file, int rank);
// Black has a move of a piece other than a pawn after which White has no
// mate in one (in three plies for the second).
bool HasBlackPieceMoveEscapingMateInOne(TChessboard& position);
bool HasBlackPieceMoveEscapingMate(TChessboard& position);
// Every Black move, apart from the quiet moves of one exempt piece and
// quiet pawn moves behind a white piece, allows White a mate within three
// plies. pair may be null.
bool DoAllOtherBlackMovesAllowMate(TChessboard& position, const uint8_t* pair);
