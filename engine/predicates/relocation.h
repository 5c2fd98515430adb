// The white men a piece reaches in one move, and the mate test with a
// piece set down on another square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The white men the piece on square reaches in one move (a white piece:
// the men it defends; a black one: those it attacks), in the order of its
// moves; 64 is added to an entry that a pin forbids. Answers the count.
uint8_t ListWhitePiecesReachedBy(const TChessboard& position, int square, uint8_t* out);
// White mates at once (the immediate-mate test) with the piece on
// (fromFile, fromRank) set down on (toFile, toRank); false when that makes
// no legal position or checks the black king. The position comes back
// byte for byte.
bool IsMateAfterPieceRelocation(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank);
