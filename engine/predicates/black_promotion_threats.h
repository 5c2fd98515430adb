// A black pawn on its second rank: whether it can promote, whether White
// can stop it, and whether the white king can interfere with the square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The black pawn on `from` may go to `to` as far as its king is concerned:
// it is off the king's lines, keeps to the line it shares with the king, or
// is not pinned.
bool MayBlackPawnMove(const TChessboard& position, int from, int to);
// A black pawn on the second rank with an empty square in front may push
// (Black to move) or cannot be stopped by a safe White move that brings a
// piece to bear on its promotion square (White to move).
bool HasBlackPromotionThreat(TChessboard& position);
// White is in check, and the pawn on pawnSquare (ranks 1-2) promotes on a
// square the white king can neither reach nor cover in time.
bool IsBlackPromotionSafeFromWhiteKing(TChessboard& position, int pawnSquare);
// The promotion on file F: 255 when a white piece on the promotion square
// will be lost to Black and nothing else of White's bears on the square;
// otherwise, with flag 1 and a black pawn on the second rank, 0 when White
// has no answer to one of the pawn's ways to promote, 1 when White stops
// every way, 2 or 255 by the marks of White's common answers; else 1.
uint8_t TestBlackPawnPromotionOnFile(TChessboard& position, int file, int flag);
// On files F-1..F+1 and the lowest N ranks stands the white king, a white
// pawn or a black pawn.
bool HasPawnOrWhiteKingInFileBand(const TChessboard& position, int file, int ranks);
// The listed squares on the second rank (8 to 16) whose square below is
// within two king steps of the black king.
uint8_t CountPromotionSquaresNearBlackKing(const TChessboard& position, const TSmallByteSet& squares);
