// Who guards White's promotions: Black's pieces against the seventh-rank
// pawns (taking them, covering their promotion squares), the one guard
// whose capture frees a promotion, an exchange on a square that clears a
// pawn's way, and Black's pawns in front of White's.
#pragma once

#include "board/chessboard.h"
#include "board/small_sets.h"

// White, with a pawn on the seventh rank and more than two plies left, has
// a capture onto the square after which every Black recapture there is
// refused or still leaves a safe promotion. Plays on the next two slots.
bool ProbeWhitePromotionLine(TChessboard& position, int square);
// The black piece on the square (not a pawn) can take a white pawn of the
// seventh rank, judged by pins and, for the king, by White's guard; a check
// on the black king is not looked at.
bool CanBlackPieceTakeSeventhRankWhitePawn(TChessboard& position, int square);
// The black piece on the square (not a pawn) can with its next move attack
// the empty promotion square of a seventh-rank pawn that nothing else of
// Black's holds (the pawn lifted while it is judged).
bool CanBlackPieceCoverPromotionSquare(TChessboard& position, int square);
// The square of the one black guard whose capture would free a seventh-rank
// pawn's promotion; 0 when some free pawn's promotion square has no guard
// but perhaps the king; 255 when none.
uint8_t FindSingleGuardOfWhitePromotionSquare(TChessboard& position);
// Fills the set with the unguarded black pawns that alone stop a white pawn
// one or two squares below them from being passed; answers the set.
TSmallByteSet& CollectLooseBlackPawnsBeforeWhitePawns(TChessboard& position, TSmallByteSet& set);
// Every way of a black pawn from the square to the first rank, by pushes
// and captures over the unchanged board, is closed. With needsPawn the
// square must hold a black pawn.
bool IsBlackPawnUnableToPromote(const TChessboard& position, int square, bool needsPawn);
