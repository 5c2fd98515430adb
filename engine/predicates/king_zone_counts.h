// Counts round the black king and small board counts: the guards of the
// king's neighbourhood, the men near it, how a square's line reaches it,
// pawn counts, free neighbours, a hemmed black knight and the first white
// diagonal piece along a ray.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Adds the black men (pawns included, king excepted) that guard a square
// next to the black king, unpinned and directly; answers the set's count.
int CollectBlackGuardsOfKingZone(const TChessboard& position, TSmallByteSet& set);
// The same without the pawns.
int CollectBlackPieceGuardsOfKingZone(const TChessboard& position, TSmallByteSet& set);
// Black pieces other than pawns and the king in the 5 x 5 box round the
// black king.
int CountBlackPiecesNearBlackKing(const TChessboard& position);
// How a piece on the square reaches the black king's neighbourhood along
// its file or rank: 2 on the king's rank next to it or on its file, 1 over
// clear squares, 0 not at all.
int LineReachToBlackKingZone(const TChessboard& position, int square);
// Black pawns on the second rank.
int CountBlackPawnsOnSecondRank(const TChessboard& position);
// Black pawns on rank indexes 1 to `lastRank`.
int CountBlackPawnsInLowerRanks(const TChessboard& position, int lastRank);
// Neighbours (orthogonal or diagonal) on the board that hold no man of the
// colour standing on the square; all of them for an empty square.
int CountOrthogonalNeighboursFreeOfOwnColour(const TChessboard& position, int square);
int CountDiagonalNeighboursFreeOfOwnColour(const TChessboard& position, int square);
// Every knight target of the square holds a black man (the black king
// counting only with `kingCounts`).
bool IsBlackKnightBlocked(const TChessboard& position, int file, int rank, bool kingCounts);
// The first man along the ray from (file, rank), when it is a white bishop
// or queen: its square; 255 otherwise.
uint8_t FindWhiteBishopOrQueenOnRay(const TChessboard& position, int file, int rank, int fileStep, int rankStep);
