// Static judgements of the material at stake after the last move: can the
// piece that just moved be taken or won, and how much White stands to lose.
// Only RateBlackKingStepToEdge plays a move (on the next ply slot).
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/last_moved_piece.h"

// Value class by kind: king 5, pawn 1, bishop 2, rook 3, queen 4, knight 2.
int PieceValueClass(uint8_t code);

// The side to move can win the piece that made the last move (a capture
// never counts, nor a king).
bool IsLastMovedPieceHanging(TChessboard& position);
// Black, to move, can profitably take the White piece that has just moved
// (en passant included).
bool CanBlackCaptureLastMovedWhitePiece(TChessboard& position);
// Black to move: the value, 0 to 9, of the White material Black can win
// after White's last move. With evenExchange an even trade of a minor piece
// counts as one less than the piece. Writes the search data's hanging heavy
// piece square (255 unless the answer is that of the lone heavy piece).
int EstimateWhiteMaterialAtRisk(TChessboard& position, bool evenExchange);
// Black to move: 9 or 5 when White's only queen, or only rook (with no
// queen), hangs, its square then written to the search data; else 0.
int ValueOfHangingLoneWhiteHeavyPiece(TChessboard& position);
// Black to move: the value of the Black material left hanging when the
// black king steps onto the edge square; 0 when the step is not such a
// step or is refused.
int RateBlackKingStepToEdge(TChessboard& position, int file, int rank);
// After a black king move from inside onto the edge: the most valuable
// black piece (not a pawn) next to the square it left, two or more squares
// from its new one, that White attacks and no other black piece guards.
int ValueLeftHangingByBlackKingStep(const TChessboard& position);
