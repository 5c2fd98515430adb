// The sea-snake set-up of a position: the pendulum, the guard duties, the
// squares of the white king's walk, stored for the search.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

struct TSeaSnakeRecord;
struct TSeaSnakeWalkStep;

// Builds the record (bytes 0 and 1 are 255 when there is no set-up). On a
// find the sets go to the search data and the guard-duties to the problem;
// otherwise the search data's no-sea-snake flag is set. `table` receives
// the walk table. True when a pendulum was found.
bool AnalyseSeaSnakeSetup(TChessboard& position, TSeaSnakeRecord& record, uint8_t* table,
                          std::vector<TSeaSnakeWalkStep>& walk);
// The region a black bishop pendulum roams: from its two squares by
// diagonal steps over squares White cannot simply take; bytes 6, 7-29 and
// 30 of the record. A region that spreads over three files and three ranks
// is none.
void FillBishopRegion(TChessboard& position, TSeaSnakeRecord& record);
// The pendulum's second square (when missing) and the white king's
// approach square; the pendulum is dropped when no approach square exists.
void FindSeaSnakeSquares(TChessboard& position, uint8_t* table, TSeaSnakeRecord& record, const void* guards);
// Black pieces other than the king and pawns with a legal move (after a
// White pass when White is to move); counting stops at two.
int CountMobileBlackFigures(TChessboard& position);
// The record's bytes zeroed, its square bytes none.
void EmptySeaSnakeRecord(TSeaSnakeRecord& record);
// The pendulum candidate of the set-up: with the kings at most two steps
// apart and White to move, searched with the white king on its approach
// square (not when it would then attack the black king); the record is
// validated, its pendulum voided when pendulum square 1 holds a white piece
// or lifting the pendulum piece stalemates Black, and the depth and
// free-figure sets emptied when it names no piece. The board comes back.
struct TSeaSnakeCandidateSets;
void FindSeaSnakeCandidateNearKings(TChessboard& position, TSeaSnakeRecord& record, const TSeaSnakeCandidateSets& sets);
// With the kings at most three steps apart, the white king's neighbour
// toward the black king when it is empty, Black does not attack it and no
// black man can come to attack it next move; 255 otherwise.
uint8_t FindWhiteKingApproachSquare(TChessboard& position);
