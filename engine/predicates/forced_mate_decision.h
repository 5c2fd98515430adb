// Whether, and at which level, the forced-mate search runs: the decision at
// the root from material and the black king's surroundings, its fixed
// position patterns, White's promotion estimate, the level estimate, and the
// setting of the levels in the thread's search data.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/king_zone_counts.h"
#include "board/small_sets.h"

// Material value of a side: 9 per queen, 5 per rook, 3 per bishop and
// knight, 1 per pawn.
int16_t WhiteMaterialValue(const TChessboard& position);
int16_t BlackMaterialValue(const TChessboard& position);

// The setting word for the levels (low byte: level steps the relaxation may
// take; high byte: added to the start level), or 0 for no forced-mate
// search. whiteValue and blackValue are the sides' material values,
// freeSquares the black king's free squares with the king lifted.
uint16_t ChooseForcedMateSetting(TChessboard& position, int16_t whiteValue, int16_t blackValue, uint8_t freeSquares);
// Writes the start level, the steps and the forced-mate switches of the
// setting word into the thread's search data.
void SetupForcedMateLevels(TChessboard& position, uint16_t setting);
// Black's value plus 2 for each second-rank pawn that can step or take.
int16_t AdjustBlackEstimateForPromotion(const TChessboard& position, int16_t blackValue);
// Adds to the set the squares the black king could walk through from start
// (the king lifted for the attack tests); start itself only when reached
// again.
void FloodBlackKingRegion(TChessboard& position, int start, TSquareSet& set);

// White's value plus 8 for a decisive promotion, less 7 for a single queen
// that is lost.
int16_t AdjustWhiteEstimateForPromotion(TChessboard& position, int16_t whiteValue);
// White promotes by force: seventh-rank and sixth-rank pawns with White to
// move, every Black reply with Black to move.
bool HasDecisiveWhitePromotion(TChessboard& position);

// The fixed patterns of the decision: 0, 1, 2, 3 or 0x302.
uint16_t MatchForcedMatePatterns(TChessboard& position, int16_t whiteValue, int16_t blackValue, uint8_t freeSquares);

// The level estimate (0-4) from the corrected material figures and the
// rook verdict of the caller.
int EstimateForcedMateLevel(TChessboard& position, int16_t whiteValue, int16_t blackValue, bool roomForRooks);
bool HasRoomForForcedMateSearch(TChessboard& position, int rookSquare);
bool IsWhiteRookCutOffFromBlackKingZone(TChessboard& position, int rookSquare);
int CountPiecesAroundBlackKing(const TChessboard& position, int radius);
bool IsBlackKingExposed(TChessboard& position);
int CountWhiteUnitsInRange(const TChessboard& position);
bool IsCornerKingWithActiveBlackRook(TChessboard& position);
bool CanPieceReachBlackKingLine(const TChessboard& position, int square);
// The square the piece on square steps to first on its way next to target,
// or 255.
uint8_t FindApproachSquare(const TChessboard& position, int square, int target);
bool CanWhiteStopPieceOnPath(TChessboard& position, int square, int target);

// Counts round the kings the decision reads.
int CountWhitePiecesNearBlackKing(const TChessboard& position);        // within two, king included
int CountWhitePiecesNextToBlackKing(const TChessboard& position);      // next to it, king included
int CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& position);
int CountWhiteKingFreeSquares(const TChessboard& position);
int CountUnrammedWhitePawns(const TChessboard& position);
// Unpinned black men (pawns included / pieces only) that attack a square
// next to the black king; the set may be null.
int CollectBlackGuardsOfKingZone(const TChessboard& position, TSmallByteSet* set);
int CollectBlackPieceGuardsOfKingZone(const TChessboard& position, TSmallByteSet* set);
// Distinct white pieces attacking a square next to the black king, the white
// king counted when within two squares.
int CountWhiteUnitsAttackingKingZone(const TChessboard& position, int heavyPieces);
