// Small searches about material rather than mate: whether White can strip
// Black down to king and pawns, whether every Black reply loses material,
// and which White queen and rook moves cut a pawn's promotion path off from
// the black king. They play on the ply stack above the position, which
// comes back unchanged.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White (to move) reaches, whatever Black replies within `plies`, a balance
// of at least `threshold` (counted from `balance`, promotions worth the new
// piece less the pawn) that Black's best immediate counter-gain leaves
// standing, with Black left no queen, rook, bishop or knight.
bool SearchCaptureAllBlackPieces(TChessboard& position, int plies, int16_t threshold, int16_t balance);
// White wins at least `threshold` net of Black's best immediate counter-gain
// against every Black reply, a single capture winning more than a pawn. With
// an edge limit of 2 or more a black king near the edge may be hunted
// instead: at the last ply a position where every Black reply loses a piece
// counts, and Black king moves towards the edge are not followed.
bool SearchEveryBlackReplyLosesMaterial(TChessboard& position, int plies, int16_t threshold, int16_t balance,
                                        int8_t edgeLimit);
// The same hunt, any net gain reaching the threshold being enough.
bool CanWhiteWinMaterial(TChessboard& position, int plies, int16_t threshold, int16_t balance, int8_t edgeLimit);
// White's move gains at least `threshold` (from `balance`) within `plies`
// against every Black reply, net of Black's best immediate counter-gain,
// promotions worth the new piece less the pawn, and at least 11 while
// Black keeps a queen, rook, bishop or knight.
bool DoesWhiteMoveGainMaterial(TChessboard& position, const TMove& move, int plies, int16_t threshold,
                               int16_t balance);
// The same weighing over a whole position, either side to move.
bool SearchMaterialGain(TChessboard& position, int plies, int16_t threshold, int16_t balance);
// The legal moves of White's queens and rooks onto a file strictly between
// `file` and the black king's file, onto squares Black cannot take on once
// the piece has left; written to out (MAX_MOVES), the count returned. None
// when the king stands on `file` or next to it.
int TestWhitePawnPromotionRun(TChessboard& position, int file, TMove* out);
