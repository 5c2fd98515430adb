// How the side to move can answer after a Black candidate move: parrying a
// check without a king move, Black left almost without moves, a Black move
// that was Black's only one, the white king approaching with tempo, and a
// safe Black recapture. Child copies go into the ply slot below the position.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White, in single check, takes the checker with a piece, interposes, or
// takes a double-stepped checking pawn en passant.
bool CanWhiteAnswerCheckWithoutKingMove(TChessboard& position);
// Black's legal moves, stopping at three: 1 for exactly one or none while in
// check; 2 for exactly two pawn moves with the king on the edge and without
// a flight square; otherwise 0.
uint8_t TestBlackMovesForKingFlight(TChessboard& position);
// After White's natural answer (retaking a captured rook or queen, an
// evasion, or else a pass), Black has at most one move (1) or only two pawn
// moves with the king stuck on the edge (2); otherwise 0.
uint8_t IsBlackNearZugzwangAfterWhiteAnswer(TChessboard& position);
// In the black-node position (Black to move, not in check), the move from
// to to was Black's only king step, pawn move or capture by a piece; quiet
// moves of bishops, rooks and queens are not counted.
bool IsOnlyBlackMove(TChessboard& position, int from, int to);
// With the kings three apart, a white king step to two squares from the
// black king leaves it no free square (or one, under conditions) and Black
// no checking move. The position is left as found.
bool CanWhiteKingApproachToBoxBlackKing(TChessboard& position);
// After White's move from to target, the black man on square may take back
// without walking into a mate in one; true also when White's move cannot be
// made at all.
bool IsBlackRecaptureSafe(TChessboard& position, int from, int target, int square);
