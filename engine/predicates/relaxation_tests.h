// Small tests of the heuristics preparation, selection and relaxation:
// converging black line pieces, whether the surrounded-king rule suits the
// position, control near the black king, and the blocked-figure and bishop
// tests of the mobility collectors.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/candidate_risk.h"

// Black line pieces bear on the square in the high byte of value along at
// least two different lines.
bool HasConvergingBlackLinePieces(const TChessboard& position, uint16_t value);
// SH_ASSERTBLACKKINGSURROUNDED suits the position.
bool ShouldAssertBlackKingSurrounded(TChessboard& position);
// The black piece on a, moving to b, would hold b against White's control.
bool CompareControlNearBlackKing(const TChessboard& position, int a, int b);
// A black bishop (not a queen) stands diagonally next to (file, rank).
bool IsBlackBishopDiagonallyAdjacent(const TChessboard& position, int file, int rank);
// A recorded blocked figure, other than one on the square, attacks it from
// next to it (a knight from a knight's move away).
bool IsSquareTouchedByBlockedFigure(const TChessboard& position, int square);
// One of White's rooks, bishops, knights or queens (the tracked ones with
// tracking on) stands where an unpinned black piece takes it without loss:
// undefended, or attacked by a piece worth no more.
bool IsSomeWhitePieceEnPrise(const TChessboard& position);
// White has a single unit besides the king (queen, rook, bishop, knight or
// pawn) and none of the blocked-figure, single-queen and register-reduction
// heuristics is on: the problem's first pass is marked to choose its White
// candidates as a later pass does. 1 when it marked it, else 0.
int MarkSingleWhiteUnitEnding(TChessboard& position);
// The record of a root candidate before its probe: every field cleared,
// the move stored and both pressure minima at 32767 (none found yet).
TCandidateProbeInfo& InitRootMoveRecord(TCandidateProbeInfo& record, const TMove& move);
