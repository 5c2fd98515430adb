// Captures of black figures (bishops, rooks, queens, knights) by White, as
// the defence filter weighs them.
#pragma once

#include "board/chessboard.h"

// The White piece on square has a capture that wins a black figure: the
// king takes one Black does not guard; a pawn takes any figure its pin
// allows; a bishop, rook, queen or knight takes a figure worth more, or one
// that no Black piece but a distant king defends. While only White's rooks
// count as capturers (SH_SWEEPINGWHITEROOK) other line pieces and knights
// win nothing. Checks against the white king are not looked at.
bool CanWhitePieceCaptureBlackFigure(TChessboard& position, int square);
// The White piece on square (the queen) meets the black queen first on one
// of its lines, or can step along them to a square where Black cannot take
// it back.
bool FindBlackQueenOnLinesFromSquare(TChessboard& position, int square);
// The black figures White can win, from a1 to h8: a defended one that a
// white pawn takes, or a defended queen that a White piece worth less than
// 6 attacks (flag 1); an undefended one that a White piece attacks (flag 1
// when the cheapest attacker is worth less than the figure, else 0).
// Answers the number of entries written (at most 15 each).
int ListWinnableBlackFigures(const TChessboard& position, uint8_t* squares, uint8_t* flags);
