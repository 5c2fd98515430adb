// Quick material judgements and White move tests that let the search throw
// away hopeless moves without searching them. Values by kind: king 10, pawn
// 1, bishop 3, rook 5, queen 9, knight 3.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// After a Black move: White wins the man that moved (cheaper attacker, or
// more attackers than defenders and the exchange in White's favour), unless
// the move already took as much.
bool IsLastMovedBlackPieceEnPrise(TChessboard& position);
// The most a Black capture takes now (0 to 9): in check the king's captures
// or the checker, otherwise the white pieces (pawns left out) Black can take.
int BestBlackCaptureValue(TChessboard& position);
// The most a black pawn on its second rank wins by promoting now (a capture
// on the first rank counts the man taken); 0 without such a pawn.
int EvaluateBlackPromotions(TChessboard& position);
// A White move judged at a glance: 1 acceptable, 0 illegal, -1 not judged
// (castling, en passant).
int8_t IsWhiteMoveLegalQuick(const TChessboard& position, const TMove& move);
// Before the White move: Black can take the man on its target, the black
// king only where White does not guard it and only when the move uncovers
// no check.
bool CanBlackTakeMovedWhitePiece(TChessboard& position, const TMove& move);
// A White move bringing a man to attack the square that Black cannot take
// there (the man's origin counted empty).
bool TestWhiteMovesAttackingSquare(TChessboard& position, int square);
