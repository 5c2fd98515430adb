// The sea snake's white king steps: the tempo walk on a triangle of
// squares toward the approach square, and the root filters the set-up keeps.
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/square_moves.h"
#include "board/small_sets.h"
#include "registers/temporary/rw_spin_lock.h"

struct TSeaSnakeRecord;

// The per-position square table of a sea-snake set-up, shared by every
// solving thread. Only the step map changes after the table is published;
// readers take its lock shared for the look-up alone.
struct TSeaSnakeTableEntry {
    int8_t m_Plane1[64];   // > 0 the king may use; 2 spoils a tempo route; -1 a capture square below a black pawn
    int8_t m_Plane2[64];   // distance value toward the approach square (lower nearer, -1 none)
    int8_t m_Plane3[64];   // the king's next square toward it (negative none)
    // Squares that may follow a square; no entry: every neighbour, an empty
    // entry: none.
    std::map<uint8_t, TSmallByteSet> m_Steps;
    mutable TRecursiveRWSpinLock m_Lock;
};

// A square byte of a record names a square only below 64; anything else
// (255, or a damaged byte from outside) is none.
inline bool IsSeaSnakeSquare(int square) { return square >= 0 && square < 64; }

// Makes a record safe to follow: every square byte of 64 or more becomes
// 255, the region count is kept to the region's room, a piece byte that is
// no black bishop, rook or queen becomes 255. True when nothing had to be
// changed.
bool ValidateSeaSnakeRecord(TSeaSnakeRecord& record);

// The white king's next sea-snake step. Low bit of the answer: a tempo
// route was chosen. *next receives the step (255 none) when the answer
// sends the king somewhere; *pawnOnRoute tells whether a white pawn stands
// on the route. checkSquare is a square or -1.
int PickSeaSnakeMoves(TChessboard& position, const TSeaSnakeTableEntry* table, int checkSquare, bool* pawnOnRoute,
                      uint8_t* next);
// A king walk of `depth` steps from the square over the table's usable
// squares that ends on a triangle (where a tempo can be lost), never
// through the visited squares nor onto `avoid`. Returns the triangle square
// the walk ends on, 255 when none (or when a stop is aimed at this thread);
// *firstStep (may be null) receives the walk's first square.
uint8_t SeaSnakeDepthSearch(TChessboard& position, uint16_t depth, int square, const TSeaSnakeTableEntry* table,
                            const TSquareSet& visited, int avoid, uint8_t* firstStep);
// Where the white pieces with guard duties stand now.
void CollectTracedDutyPieceSquares(const TChessboard& position, TSmallByteSet& squares);
// The first move may be played under the sea snake: the problem keeps no
// move filter, or the filter holds the move.
bool IsMoveInRootMoveFilter(const TChessboard& position, const TMove& move);
// The squares a king step away from square, into out (room for 8); answers
// how many.
int ListKingNeighbours(int square, uint8_t* out);
// The shortest king route from one square to another over the table's
// usable squares and its step map: the number of steps (0 on the target,
// -1 none or a stop aimed at this thread), the squares from start to target
// in the path.
int ProbeRouteTableUnderLock(const TChessboard& position, const TSeaSnakeTableEntry& table, int from, int to,
                             uint8_t* path);
// The shortest king walk over the squares the mask allows (non-zero), the
// start itself needing no leave, each square's successors limited by the
// table's step map when a table is given: steps as above, the path from
// start to target.
int FindShortestKingRoute(const uint8_t* mask, int from, int to, uint8_t* path,
                          const TSeaSnakeTableEntry* steps = nullptr);
// Black passes on a copy in the next ply slot, as the search passes; null
// when Black is in check or the position has no search data.
TChessboard* PassBlackOnCopy(TChessboard& position);
// The black pawns next to the walk's squares (both with a non-zero plane
// value) that can still step down their file: through black pawns to an
// empty square or the white king. True when there is any.
bool ListAdvancingBlackPawns(const TChessboard& position, int count, const uint8_t* walk, const int8_t* plane,
                             TSmallByteSet& pawns);
