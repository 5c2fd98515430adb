// Line tests on the position after a Black defence: a White piece pinned
// against its king by the moved piece, a line the last move opened, White
// pieces next to the white king lost to a pin, and the Black guards of a
// promotion square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/forced_mate/square_capturers.h"  // IsSquareAttackedByWhiteIgnoringKing

// The moved Black line piece pins a White bishop, rook, queen or knight
// that cannot move along the pin line against the white king: 0 no such
// pin, 1 White holds the piece, 2 White cannot hold it.
int DoesLastBlackMovePinWhiteFigure(TChessboard& position);
// The same, a white pawn included where it could leave the line by a
// capture.
int DoesLastBlackMovePinWhitePiece(TChessboard& position);
// Walking from the last move's from-square away from square, the first
// piece: a line piece of the side that moved, of that line's kind, that now
// bears on square and is not lost at once; its square, or 255.
uint8_t TestLineOpenedByLastMove(TChessboard& position, int file, int rank);
// The highest value of a White piece next to the white king that a pin
// holds while it attacks the moved piece, that nothing but the king
// guards, that two Black pieces attack and that White cannot save; 0 none.
int ThreatenedWhitePieceValueNearKing(TChessboard& position);
// The same, the attackers including the black queen, a diagonal piece
// against a piece beside the king's file or a straight piece against one
// on it.
int ThreatenedWhitePieceValueNearKingByLine(TChessboard& position);
// The Black pieces other than the king that guard the promotion square of
// file (rank 8) with square `emptied` taken off for the count; the direct
// twin leaves out pinned pieces and pieces behind others. Answers the
// count written to out (room for MAX_ATTACKERS).
int ListBlackGuardsOfPromotionSquare(TChessboard& position, int file, uint8_t* out, int emptied);
int ListDirectBlackGuardsOfPromotionSquare(TChessboard& position, int file, uint8_t* out, int emptied);
