// Material searches of the white candidate generator that count material
// instead of looking for mate: which first moves win material, does every
// Black reply lose some, can White take all Black's figures, and does a
// pawn's promotion keep going whatever Black does. Odd plies: White to
// move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White to move: the first moves that gain at least `target` (from `gain`)
// within the plies are appended to out (MAX_MOVES room) and counted; with
// no list the answer is 1 at the first success. Black to move: 1 or 0.
int CollectMaterialWinningWhiteMoves(TChessboard& position, int plies, int16_t target, int16_t gain, TMove* out);
// Black to move: every Black reply loses material (the edge limit, -1 for
// none, leaves out king moves towards the edge in the search).
bool DoesEveryBlackReplyLoseMaterial(TChessboard& position, int plies, int8_t edgeLimit);
// White takes all Black's figures with a net gain of at least 4; with a
// list the successful first moves are written and counted, without it the
// answer is 1 or 0.
int CanWhiteCaptureAllBlackPieces(TChessboard& position, int plies, TMove* out, int16_t gain);
// Black to move: every reply leaves White's pawn play intact: 1 or 0.
int DoesWhitePawnPromotionPrevail(TChessboard& position);
