// Moves onto one square for either side, the count of White pieces bearing
// on the black king's zone, and the tests of White's answers that the risk
// judgement of a White candidate asks.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/white/forcing_white_moves.h"
#include "engine/white/white_moves_to_square.h"

// Black's moves ending on the square, not tested for pins or the own king:
// in double check only king steps; in a single check, unless the square is
// the checker's or between it and the king, only king steps; otherwise the
// knights, bishops, queens, rooks, pawns and the king, a pawn reaching the
// first rank promoting to a queen. Returns the count.
int GenerateBlackMovesOntoSquare(const TChessboard& position, int square, TMove* moves);
// The number of distinct unpinned White pieces other than pawns and the king
// that attack a square next to the black king.
int CountWhitePiecesAttackingKingZone(const TChessboard& position);

// Tests of other parts of the candidate search, in the least form that
// never claims what is not shown: each answers false until its own rules
// are built.
// A White piece below the rank near the file is trapped or attacked.
bool FindTrappedWhitePieceInZone(TChessboard& position, int file, int rank);
// Some White move hits the black king and a black rook at once.
bool FindWhiteMoveHittingKingAndRook(TChessboard& position, int excluded, int depth);
// The Black man leaving `square` (for `secondSquare`) frees a listed
// blocked figure other than one on `square` (RateBlockedFigureRelease).
bool IsBlockedBlackFigureFreed(TChessboard& position, int square, int secondSquare);
