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

// The makers for callers outside the search: every legal move the veto mode
// allows is made, keeping every derived field; Black's maker never answers
// 255. (The search's own makers, with their material rules, are the
// engine's.) On a position of the search they keep the search's bookkeeping
// as well, through the makers the search installs here.
uint8_t MakeWhiteMoveForAnalysis(TChessboard& position, TMove* move);
uint8_t MakeBlackMoveForAnalysis(TChessboard& position, TMove* move, uint8_t trust);

struct TAnalysisMakers {
    uint8_t (*m_pfnWhite)(TChessboard& position, TMove* move);
    uint8_t (*m_pfnBlack)(TChessboard& position, TMove* move, uint8_t trust);
};
void SetSearchAnalysisMakers(const TAnalysisMakers& makers);

void ApplyWhitePromotionCounts(TChessboard& position, const TMove* move);
void ApplyBlackPromotionCounts(TChessboard& position, const TMove* move);

// Copies position into its next ply slot and returns the copy, parent set.
TChessboard* CopyToNextPly(const TChessboard& position);
