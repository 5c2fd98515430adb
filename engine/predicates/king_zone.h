// Measures of White's force round the black king for node pruning, and the
// exchange balance of threatened pieces for the defence filters.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The piece on the square (colour not looked at) bears on the squares next
// to the black king.
bool DoesPieceEyeBlackKingZone(const TChessboard& position, int square);
uint8_t CountWhiteHeavyPiecesEyeingBlackKingZone(const TChessboard& position);
uint8_t CountWhiteMinorPiecesEyeingBlackKingZone(const TChessboard& position);
// In a queen ending (White: queen and few pieces, or one pawn) with a black
// queen and pawns, the black king has little room.
bool IsBlackKingConfinedInQueenEnding(TChessboard& position);
// The fewest moves a white pawn needs to promote (2 more behind a black pawn
// on its file not matched on a neighbouring file), 0xFFFF for none.
uint16_t EstimateWhitePawnPromotionDistance(const uint8_t* squares);
// The material White stands to win among the listed threatened pieces
// against what stays protected, on a rank scale.
int8_t CaptureThreatBalance(const TChessboard& position, int count, const uint8_t* squares, const uint8_t* flags,
                            int extra);
