// Tests on Black's pawns and on the kings' distances to them, for pawn
// endings and positions where Black is down to pawn moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// No white king or pawn stands in the cone below the black pawn on (file,
// rank), and no trapped white piece guards or blocks its path.
bool IsBlackPawnConeFreeOfWhiteGuards(TChessboard& position, int file, int rank);
// Black pawns on the second rank that can step or take.
int CountMobileBlackPawnsOnSecondRank(const TChessboard& position);
// Some black pawn has a safe step or a capture.
bool CanSomeBlackPawnMove(TChessboard& position);
// The smallest distance key to the white king over unprotected black pawns
// not next to the black king (each added to the set; the key to the black
// king goes to keyOut when given); 127 when there is none.
int FindNearestUnprotectedBlackPawn(TChessboard& position, TSquareSet& set, uint8_t* keyOut);
// 255: the black king is far from the listed black pawns; 0: not far, or
// not applicable; 1: undecided.
uint8_t IsBlackKingFarFromListedPawns(TChessboard& position, const TSmallByteSet& list);
// The same, writing the black king's way to each listed pawn over `way`
// in turn (64 bytes), so that it holds the last way found.
uint8_t MeasureBlackKingDistanceToListedPawns(TChessboard& position, const TSmallByteSet& list, uint8_t* way);
// Some square next to the white king and to the black king's next square
// (pair[1]), free of Black's attacks, keeps the black king (set on pair[0])
// away from the listed pawns once the white king stands there.
bool TestWhiteKingApproachSquares(TChessboard& position, const TSmallByteSet& list, const uint8_t* pair);
// A black pawn next to the black king has a move that holds.
bool TestBlackPawnsAroundBlackKing(TChessboard& position);
// The white king may step to (file, rank) in a race against a black pawn.
bool CanWhiteKingStepInPawnRace(TChessboard& position, int file, int rank, const uint8_t* reference, uint8_t* work);
