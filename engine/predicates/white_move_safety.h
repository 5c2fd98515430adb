// Safety of White moves judged before they are played: pawn steps that are
// legal and leave the pawn safe, the count of White's moves whose piece
// Black cannot take, Black's attack on a square after a move, and whether
// a step of the white king forks black pieces. Every edit is undone before
// the functions return.
#pragma once

#include "board/chessboard.h"

// The white pawn on (fromFile, fromRank) may step to (toFile, toRank) as far
// as checks and pins go, and no black piece can take it there.
bool IsWhitePawnMoveLegalAndSafe(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// The same, and the to-square lies on an open line to the black king.
bool IsWhiteMoveLegalAndSafe(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// The piece leaving `from` for `to` uncovers a white line piece's check on
// the black king: `from` is on an open line of the king, the first piece
// beyond it is a white line piece of that line, and `to` is off the line.
bool DoesWhiteMoveUncoverCheck(const TChessboard& position, int from, int to);
// White's legal moves whose piece Black cannot take on its new square (king
// steps only when they discover check). With Black to move White's moves
// are counted after a Black pass on the next ply slot; with Black to move
// in check there is no pass, and the answer is 0.
int CountSafeWhiteMoves(TChessboard& position);
// Black attacks (file, rank) once the move is made on the squares
// (promotion, castling rook and en passant included).
bool IsSquareAttackedByBlackAfterMove(TChessboard& position, int file, int rank, const TMove& move);
// The white king's step to (file, rank) forks black pieces (or promotion
// squares) that Black cannot cover together.
bool TestBlackGuardsOfSquare(TChessboard& position, int file, int rank);
