// The white men a piece reaches in one move, and the mate test with a
// piece set down on another square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The white men the piece on square reaches in one move (a white piece:
// the men it defends; a black one: those it attacks), in the order of its
// moves; 64 is added to an entry that a pin forbids. Answers the count.
uint8_t ListWhitePiecesReachedBy(const TChessboard& position, int square, uint8_t* out);
// White mates at once (the immediate-mate test) with the piece on
// (fromFile, fromRank) set down on (toFile, toRank); false when that makes
// no legal position or checks the black king. The position comes back
// byte for byte.
bool IsMateAfterPieceRelocation(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
// In the position reached by a black move, with White's answer: adds to
// the guard set the one White man that keeps each free square round the
// black king (a square with several guards adds the one not yet in the set),
// then the pinners of black men pinned on the answer's target square (not
// after a double check). False when a free square has no guard, or several
// guards none of which is in the set yet.
bool CollectKingZoneGuards(TChessboard& position, TSmallByteSet& guards, TMove answer);
