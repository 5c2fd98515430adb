// White pieces hemmed in by their own men, and squares a black piece can
// hold against White's guards.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The white piece on the square cannot leave it except onto squares that do
// not count: knights and line pieces boxed in by white men other than the
// king (a bishop's free corner square next to the black king, which the
// king would take, does not count); a king or pawn is always hemmed in.
bool IsWhitePieceHemmedIn(TChessboard& position, int square);
// The same with the white king counting as a blocker too.
bool IsWhitePieceHemmedInByAny(TChessboard& position, int square);
// Of the listed White attackers (batteries skipped; a pinned one only when
// the reference square is given and it keeps its line to it), the square of
// the cheapest; 255 for none.
uint8_t FindBlockingSquareInList(const TChessboard& position, int count, const uint8_t* attackers, int reference);
// Black can hold the square against White's cheapest guard there (judged
// with the black man on `holder` as the reference). A white guard that
// decides goes into `guards`; `single` tells whether White has one guard.
bool CanBlackHoldSquare(const TChessboard& position, int file, int rank, int holderFile, int holderRank, uint8_t* single,
                        TSmallByteSet& guards);
// Along its rank and file the black piece on (file, rank) meets a white
// piece worth taking (a rook or queen; with `anyPiece` any officer) or a
// square it can hold; squares next to the target square are passed over.
// On success `guards` is left as it came.
bool HasBlackPieceFreeLine(const TChessboard& position, int file, int rank, int targetFile, int targetRank, bool anyPiece,
                           TSmallByteSet& guards);
