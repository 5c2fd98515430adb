// Promotion race, king walk and winning a piece.
#pragma once

#include <cstdint>
#include <map>
#include <shared_mutex>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Squares a king may step to from a square; squares without an entry are
// not restricted. Other threads may fill it: look-ups take the lock shared.
struct TKingStepMap {
    std::map<uint8_t, TSmallByteSet> m_Steps;
    mutable std::shared_mutex m_Lock;
};

// White, with either side to move, forces a pawn through to a safe
// promotion.
bool CanWhiteForcePromotion(TChessboard& position);
// White to move, not in check: the white pawn on the sixth rank steps to
// the seventh (captures towards a lower and a higher file, then the push)
// onto a square Black does not attack, with the eighth-rank square ahead
// empty, after which Black neither holds nor can reach that square and has
// no check.
bool CanWhitePawnStepToSeventhSafely(TChessboard& position, int square);
// The shortest king walk from (file, rank) to the target over squares the
// mask allows (0 never; 255 only once the black pawns attacking it from the
// rank above were taken on the walk). Returns the number of squares, start
// and target included, with the path in the buffer; 255 when none.
uint8_t FindKingWalk(const TChessboard& position, int file, int rank, int targetFile, int targetRank,
                     const uint8_t* mask, uint8_t* path, int depth, const TKingStepMap* steps, uint8_t best);
// White, to move, wins the black piece on the square.
bool CanWhiteWinPieceOn(TChessboard& position, int file, int rank);
