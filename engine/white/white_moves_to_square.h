// White's moves and attackers onto one square. A pinned piece may still
// move along its pin (IsWhiteMoveSafeFromPin). The functions read the
// position in place; a piece lifted for an attack test is put back.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White's moves ending on the square (empty or holding a black piece), not
// tested for pins or king safety: knights, queen, bishops, rooks, pawns
// (pushes, the double step, en passant, captures; onto the eighth rank as
// queen, rook, bishop, knight), then the king step. In check only the king
// step unless the square takes or blocks a single checker. Returns the count.
int GenerateWhiteMovesToSquare(const TChessboard& position, int target, TMove* moves);
// The same walk keeping only White's legal moves onto the square.
int GenerateLegalWhiteMovesToSquare(TChessboard& position, int target, TMove* moves);
// The first White piece that can legally capture on (file, rank): the king
// when it stands next to the square (whatever guards it), then pawns,
// knights, bishops and queens on diagonals, rooks and queens on lines.
bool FindWhiteAttackerOfSquare(const TChessboard& position, int file, int rank, uint8_t* attacker);
// The first White knight, queen, rook or bishop that can move to the empty
// square (pins not tested); its file and rank are written out.
bool FindWhitePieceToMoveToSquare(const TChessboard& position, int file, int rank, int* outFile, int* outRank);
// The white knight on (file, rank) has a move: a target without a White
// piece, and no pin against the white king.
bool CanWhiteKnightMove(const TChessboard& position, int file, int rank);

// The knight targets of a square in increasing order of the square offset
// (-17, -15, -10, -6, 6, 10, 15, 17), those off the board left out.
int ListKnightTargetsInOffsetOrder(int square, uint8_t* targets);
