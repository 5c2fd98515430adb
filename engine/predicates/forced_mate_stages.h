// Stages of the forced-mate candidate generators and two single-move tests
// they use. A stage gets White's candidate list so far with its count,
// appends moves of one kind behind the count (never one equal to an entry it
// was given) and answers the new count; the caller's buffer has room for
// everything a stage may add.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The queen promotions of White's seventh-rank pawns (push, then the
// captures towards the a- and h-file) that pins and a check allow, unless a
// black queen with at most two moves attacks the promotion square. Nothing
// in a double check.
int AppendWhiteQueenPromotions(TChessboard& position, int count, TMove* list);
// White in check: the evasions that give check, or after which (Black
// passing) White has a legal and safe seventh-rank pawn move. Uses the two
// ply slots below the position.
int AppendEvasionsThreateningPromotion(TChessboard& position, int count, TMove* list);
// The white piece on the square is all that stops a black second-rank pawn
// from promoting, the pawn's other promotion squares being held by White.
bool IsSoleGuardOfBlackPromotion(TChessboard& position, int square);

// Moves of the rear piece of a battery aimed at the black king, when Black
// could take that piece where it stands, along the battery line to squares
// Black cannot take on (nearest the front piece first). Nothing in check.
int AppendSafeBatteryPieceMoves(TChessboard& position, int count, TMove* list);

// Sixth-rank pawn moves (push, then captures) after which the pawn stands
// safe on the seventh rank and threatens a promotion that checks along an
// open line with the new queen safe.
int AppendPawnMovesThreateningCheckingPromotion(TChessboard& position, int count, TMove* list);
