// Black pawns that run: the ones White cannot stop, the undefended ones
// sorted by whether their way down is covered, the lists of free black pawns
// the candidate generator works with, and squares from which the white king
// holds them. Black pawns move down the board.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The first black pawn below the fifth rank (square order) that White
// cannot stop; 255 when none.
uint8_t FindUnstoppableBlackPawn(TChessboard& position);
// A black pawn on the second to fifth rank that runs free of the white
// king and of white pawns; 255 when none or when the race is unclear.
uint8_t FindRunningBlackPawn(const TChessboard& position);
// Every square below on the file is empty and not attacked by White.
bool IsBlackPawnPathFreeAndUnguarded(const TChessboard& position, int square);
// Every square below on the file is empty.
bool IsFileBelowSquareEmpty(const TChessboard& position, int square);
// With the man on the square lifted, White attacks a square below it on
// its file.
bool IsFileBelowSquareAttackedByWhite(TChessboard& position, int square);
// Appends each black pawn Black does not defend to `stoppable` or, when its
// way down is open, to `running`.
void ClassifyUndefendedBlackPawns(TChessboard& position, TSmallByteSet& stoppable, TSmallByteSet& running);
// A black piece supports the column of black pawns right above the square.
bool IsBlackPawnColumnSupported(const TChessboard& position, int square);
// The listed squares that still hold black pawns, then every other black
// pawn with no white pawn in its cone below.
void MergeFreeBlackPawns(const TChessboard& position, const TSmallByteSet& source, TSmallByteSet& free);
// A third-rank black pawn can be backed on the first rank (the lowest
// black pawn, or the next one when the lowest is on the square's file,
// standing low).
bool TestBlackPawnsNearPromotion(const TChessboard& position, int square);
// Appends the dangerous black pawns White cannot take at once that stand
// on the lowest rank among them.
void ListLowestUnansweredBlackPawns(TChessboard& position, TSmallByteSet& pawns);
// A black pawn on T's file below S (or, T on an edge file, one on the
// mirrored square) is one of those pawns.
bool IsBlackPawnBelowInLowestList(TChessboard& position, int s, int t);
// 0: the white king on A does not hold the black pawns (A attacked, or a
// pawn outside the cone ahead of A); 1 when some pawn was considered and
// all lie in the cone; 2 when there was none to consider.
uint8_t RateSquareAgainstBlackPawns(const TChessboard& position, int a, int pawn, const TSmallByteSet& first,
                                    const TSmallByteSet& second);
