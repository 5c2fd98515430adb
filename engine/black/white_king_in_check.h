// The white king in check after a Black defence: can White meet the check,
// block it, and does it skewer a White piece behind the king.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White, in check, has a way out: a king step, a capture of a single
// checker, a block, or the en-passant capture of a checking pawn.
bool CanWhiteKingEscapeCheck(TChessboard& position);
// Squares next to the white king that hold no White piece and that Black
// does not attack with the king lifted (so squares behind the king on a
// checking line count as attacked); 0 to 8.
unsigned CountWhiteKingFreeSquaresWithKingLifted(TChessboard& position);
// The White bishop, rook, queen or knight that stands right behind the
// checked king on the checking line and is lost to the skewer; 255 none.
uint8_t FindWhitePieceSkeweredByCheck(TChessboard& position);
// A White piece can step between the king and a single line checker.
bool CanWhiteInterposeAgainstCheck(TChessboard& position);
// A White piece other than the king can move onto the empty square without
// exposing its king; the first such piece's file and rank go to found.
bool CanWhiteBlockOnSquare(TChessboard& position, int file, int rank, int8_t* found);
