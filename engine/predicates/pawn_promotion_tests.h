// Pawn tests after a Black move (White to move): a white pawn winning the
// race to the 8th rank, a safe queen promotion that checks or threatens
// mate, and the sole guard of an 8th-rank square once the promoting pawn
// has left. Child copies go into the ply slot below the position.
#pragma once

#include "board/chessboard.h"

// With at least two White figures: against a bare king a pawn reaches the
// 8th rank in the moves left; against king and one man, after some White
// capture.
bool CanWhitePromotePawnInTime(TChessboard& position);
// A white pawn on the 7th rank promotes to a queen on a square Black cannot
// take, giving check or threatening mate in one.
bool HasSafeWhitePromotion(TChessboard& position);
// Black's last move pushed a pawn that White can stop: a white pawn takes it
// on its way, a man blocks its file, the white king gets in front in time,
// or White mates quickly with checks while it runs.
bool CanWhiteStopPushedBlackPawn(TChessboard& position);
// The shortest king route from (fromFile, fromRank) to (toFile, toRank)
// over the squares the map allows (non-zero): its number of king moves, 255
// when there is none.
uint8_t FindKingRouteOverAllowedSquares(const TChessboard& position, int fromFile, int fromRank, int toFile,
                                        int toRank, const uint8_t* allowed);
// For an empty square, some white piece (the king included) can move there;
// for a square holding a black man, White can take it.
bool CanWhiteOccupySquare(TChessboard& position, int file, int rank);
// CanWhiteTakeSoleBlackAttacker for (file, rank) with the man on square
// lifted for the test.
bool TestWithSquareVacated(TChessboard& position, int file, int rank, int square);
