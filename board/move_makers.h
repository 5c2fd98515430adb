// Making moves on a position copy in the next ply slot.
//
// Calling convention: copy the position into the ply-stack slot of its
// search data indexed by its m_nMoves, set the copy's m_pParent to the
// position, and call a maker on the copy. A refused move leaves the copy
// partly changed; it is dropped.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Result codes of the makers.
constexpr uint8_t MOVE_REFUSED = 0;
constexpr uint8_t MOVE_MADE = 1;
// Made, and White can no longer force mate from the new position.
constexpr uint8_t MOVE_NO_MATE_LEFT = 255;

// The search's maker of White's moves: keeps every derived field, refuses
// illegal moves, moves the veto mode forbids and captures after which White
// can no longer force mate.
uint8_t MakeWhiteMove(TChessboard& position, TMove* move);
// Black's counterpart; with trust set the own-king tests are skipped.
uint8_t MakeBlackMove(TChessboard& position, TMove* move, uint8_t trust);

// The same bookkeeping for callers outside the search: every legal move the
// veto mode allows is made; Black's maker never answers 255.
uint8_t MakeWhiteMoveForAnalysis(TChessboard& position, TMove* move);
uint8_t MakeBlackMoveForAnalysis(TChessboard& position, TMove* move, uint8_t trust);

// White's move for a mate test: the search maker's refusals and bookkeeping
// without its heuristic follow-ups; sets the black king's checker.
bool PlayWhiteMoveForMateTest(TChessboard& position, TMove* move);

void ApplyWhitePromotionCounts(TChessboard& position, const TMove* move);
void ApplyBlackPromotionCounts(TChessboard& position, const TMove* move);

// Copies position into its next ply slot and returns the copy, parent set.
TChessboard* CopyToNextPly(const TChessboard& position);
