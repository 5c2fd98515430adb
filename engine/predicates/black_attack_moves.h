// Lists of black moves judged by what the moved piece (or a line it opens)
// attacks afterwards, and the moves of one black piece off a line. The
// lists are built from the piece's moves, each tried on the board in place
// and kept only when the black king is then safe; the position comes back
// byte for byte.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/moves_onto_square.h"
#include "engine/white/black_moves_off_line.h"

// The moves of the black piece on from that leave its own king safe (the
// king: to squares White does not attack); castling is not listed.
int ListSafeBlackPieceMoves(TChessboard& position, int from, TMove* out);
// The moves of the black piece on from after which it attacks target, or a
// black line piece that did not attack target does so through the vacated
// square (not for a queen); a bishop's or queen's move onto the target
// itself counts too. Lists hold MAX_MOVES moves.
int GenerateBlackPieceMovesAttackingSquare(TChessboard& position, int from, int target, TMove* out);
// The double attacks on a and b: the safe moves that bring a piece to bear
// on a (ListSafeBlackMovesAttackingSquare, the piece on b left out) and
// control b, then the same with a and b exchanged; a move may be listed in
// both passes. The array holds MAX_MOVES moves.
int CountBlackMovesToSquarePassingTest(TChessboard& position, int a, int b, TMove* out);
// The black queen on square has a move along its lines (onto an empty
// square or capturing the first white piece) from which it checks the
// white king, and White cannot take on the to-square once the queen has
// left its square.
bool TestWhiteRecapturesAroundSquare(TChessboard& position, int square);
bool CanBlackPieceMoveOffLine(TChessboard& position, int file, int rank, int fileStep, int rankStep);
// Some move of the black piece on (file, rank) off the line leaves White
// unable to capture on square.
bool HasBlackMoveOffLine(TChessboard& position, int file, int rank, int fileStep, int rankStep, int square);
// The squares a black pawn on its second rank may promote on: the push
// (the square in front empty), then the captures of white pieces to the
// left and to the right; the count. Pins are not looked at.
int ListBlackPromotionSquares(const TChessboard& position, int pawn, int* out);
