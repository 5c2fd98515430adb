// Looks back along the line of play (the positions linked by their parents,
// each holding the move that made it) and finds particular men on the board.
// None of them changes anything.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// True when one of White's last three moves before this position (a Black
// move just made) promoted to a queen; false while the root's forced
// promotion is being followed.
bool HasWhitePromotedToQueenRecently(const TChessboard& position);
// True when the black man on square (Black has just moved) came there from a
// square a black pawn stood on: a promoted pawn.
bool IsPromotedBlackPiece(const TChessboard& position, int square);
// The highest square holding a White pawn, or -1.
int8_t FindMostAdvancedWhitePawn(const TChessboard& position);
// The first square after square (-1 to start) holding a black bishop, rook,
// queen or knight, or -1.
int8_t FindNextBlackFigure(const TChessboard& position, int square);
// True when, against a bare black king and with at least two White figures,
// a White pawn is no more steps from the 8th rank than White has moves left.
bool CanWhitePawnReachEighthRankInTime(const TChessboard& position);
