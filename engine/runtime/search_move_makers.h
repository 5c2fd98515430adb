// The search's move makers: the rules of chess with the search's refusals
// (material that can no longer force mate, veto modes), its heuristic
// follow-ups and its per-thread bookkeeping. Called as the analysis makers
// are: on a copy of the position in its next ply slot (CopyToNextPly).
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/move_makers.h"

// The search's maker of White's moves: keeps every derived field, refuses
// illegal moves, moves the veto mode forbids and captures after which White
// can no longer force mate.
uint8_t MakeWhiteMove(TChessboard& position, TMove* move);
// Black's counterpart; with trust set the own-king tests are skipped.
uint8_t MakeBlackMove(TChessboard& position, TMove* move, uint8_t trust);
// White's move for a mate test: the search maker's refusals and bookkeeping
// without its heuristic follow-ups; sets the black king's checker.
bool PlayWhiteMoveForMateTest(TChessboard& position, TMove* move);
// The makers of moves that are only shown (a replayed variant, the last
// move of a line): every legal move the veto mode allows, with the board's
// bookkeeping up to the checks and the lowered plies; none of the search's
// follow-ups, heuristics and register flags stay as they were, and Black's
// material rules are not applied. Black's trust flag has no effect.
uint8_t MakeWhiteMoveForDisplay(TChessboard& position, TMove* move);
uint8_t MakeBlackMoveForDisplay(TChessboard& position, TMove* move, uint8_t trust);

// The makers of the register probes, for positions with no search behind
// them: the rules of chess, the capture logs and the material rules that
// decide whether White can still mate (knights alone after a White capture;
// the minor-piece endings after a Black move, at every depth: 255), without
// any veto, heuristic, blocked-figure or register follow-up. The own-king
// tests are always made (trust is not read).
uint8_t MakeWhiteMoveForProbe(TChessboard& position, TMove* move);
uint8_t MakeBlackMoveForProbe(TChessboard& position, TMove* move, uint8_t trust);

// Lets the analysis makers keep the search's bookkeeping on search positions;
// every search data installs it when made.
void InstallSearchAnalysisMakers();
