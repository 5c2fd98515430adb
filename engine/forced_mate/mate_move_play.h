// The mate tests of one given White move; the move maker of the mate tests
// (PlayWhiteMoveForMateTest) is a mode of the White move maker.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

#include "board/move_makers.h"

// The White move, made on the next ply slot, checkmates.
bool IsMateByWhiteMove(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByWhiteMove(TChessboard& position, int from, int to);
bool IsMateByWhiteMove(TChessboard& position, int from, int to, int promotion);
// Castling from e1 to the given square mates.
bool IsMateByWhiteCastling(TChessboard& position, int kingTo);

// A checking move of a white rook, bishop or knight mates. Onto an occupied
// square as IsMateByWhiteMove; onto an empty one, with White not in check and
// no move-veto mode, the piece is moved in place (the caller knows the move
// gives check), the check tested and everything put back.
bool IsMateByWhiteRookCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByWhiteBishopCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByWhiteKnightCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// The White move mates, tested in place for a rook, bishop or knight on
// the from square (as the checks above) and on a copy for any other piece;
// a mating move is written (promotion 0) to the search data's found-move
// slot, which is left alone otherwise.
bool IsMateByWhiteMoveB(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);

// The White move, made by the search's maker, checks and mates at once, or,
// with more than one ply left, gives a check that Black can neither answer
// by taking the checker (or is a double check) nor survive next move.
bool IsMateOrMateInTwoByCheck(TChessboard& position, int from, int to, int promotion = 0);
bool IsMateOrMateInTwoByCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// The same for castling from e1 to the king's square.
bool IsMateOrMateInTwoByCastlingCheck(TChessboard& position, int kingTo);
// The same test, writing the move to the search data's first-mating-move
// slot when it answers true.
bool FindMateOrMateInTwoByCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
