// Is a black rook confined? The chain of squares it can reach step by
// step over squares where it would be safe, and whether from them it finds
// a free line. The board is never changed.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The black piece from (file0, rank0) could stand on (file, rank): White's
// cheapest direct attacker (not the king, none of the excluded squares)
// does not win it, and White then has no immediate mate.
bool IsSquareSafeForBlackPiece(TChessboard& position, int file, int rank, int file0, int rank0,
                               const TSmallByteSet& excluded);
// The square on the piece's line is free for it. A white pawn guarding it,
// or a guard no black piece answers, joins the guard set; *single is set
// to 1 when exactly one white piece attacks the square (0 otherwise, and
// 0 for a pawn guard).
bool TestLineSquareForBlackPiece(TChessboard& position, int file, int rank, int file0, int rank0, uint8_t* single,
                                 TSmallByteSet& guards);
// Along the rank and file of the square the piece meets a white rook or
// queen, or a free line square; the guard set comes back unchanged then.
bool HasFreeLineFromSquare(TChessboard& position, int file, int rank, int file0, int rank0, TSmallByteSet& guards);
// The piece on (file, rank) stays confined round its square: the square
// and its usable neighbours go to the chain; false as soon as a free line
// or a white piece it may take is found.
bool AppendSquareToChain(TChessboard& position, int file, int rank, TSmallByteSet& chain, const TSmallByteSet& excluded,
                         TSmallByteSet& guards, const TSquareSet& blackPieces);
// Breadth first over the files and ranks of the chain: true when the
// piece on (file, rank) reaches squares on at most one further file and one
// further rank, few per line.
bool ScanSquareChains(TChessboard& position, int file, int rank, TSmallByteSet& chain, const TSmallByteSet& excluded);
// The rook on (file, rank) in the sea-snake candidate search: its square
// joins the list; 0 when it is free, 2 when it shuttles on a line, 1 when
// no neighbour needed the scan.
int TestBlackRookShuttle(TChessboard& position, int file, int rank, TSmallByteSet& list, const TSmallByteSet& guards,
                         TSmallByteSet& answers, const TSquareSet& tied);
