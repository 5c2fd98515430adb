// The online tablebase's answers brought into the choice of White's moves:
// the lookup on the search thread (bounded in time), the answered moves
// grouped by their value for White, and the filter that keeps the moves the
// answer rates as wins within the plies left.
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "online/lichess_answer.h"
#include "problem/chess_problem.h"

// Move -> its distance-to-zeroing byte.
// Moves compare by from square, to square and promotion kind.
using TTablebaseMoves = std::map<TMove, uint8_t, TMoveLess>;
// Value for White (see LichessMoveValue: 0 draw, 1 .. 32766 White mates in
// that many plies, 0x7FFF win, 0x8000 unknown, 0x8001 loss, other negative
// values White is mated) -> the moves answered with it.
using TTablebaseAnswerMap = std::map<int16_t, TTablebaseMoves>;

// How long the search thread waits for its own lookup before it goes on
// without the answer; the lookup finishes on its thread and fills the cache
// for later nodes. The same bound as the wait at the gate.
constexpr uint32_t TABLEBASE_LOOKUP_WAIT_MS = 1500;

// The common start of a lookup: 0 when none is wanted (switched off, more
// than seven men, or switched off for every problem once the gate was taken
// and released again), 1 when the gate is entered and a lookup is to run,
// 255 when the gate stayed raised for 1.5 s (counted).
uint8_t EnterOnlineTablebaseLookup(const TChessboard& position);
// Fetches the answer for the position so that the answer cache holds it:
// 0 when the lookup ran or was not needed, 255 when it was given up at the
// gate or the service did not answer within TABLEBASE_LOOKUP_WAIT_MS.
uint8_t RunOnlineTablebaseLookup(TChessboard& position);
// Groups the answer's moves by their value for White into the map (an entry
// already there is kept). False, the map untouched, when there is no answer,
// its move count is negative, or it names a move that is not legal in the
// position (an answer for another position).
bool GroupTablebaseAnswersByValue(const TLichessAnswer* answer, TTablebaseAnswerMap& map, TChessboard& position);
// Keeps in the list the moves the map rates as wins within the position's
// plies left (or wins and unknowns without a distance), writing each kept
// move's distance-to-zeroing byte into its score byte; returns the new
// count, the list compacted in place. Nothing is removed when no answered
// move qualifies, when the position's special-heuristics word is empty (an
// exhaustive search never trusts an outside answer to drop a move; the
// qualifying moves are still marked), and a move the answer does not rate
// at all is kept.
int FilterMovesByTablebaseAnswers(const TChessboard& position, TMove* moves, int count, const TTablebaseAnswerMap& map);
// The map holds a real mate distance (a key other than 0, 0x7FFF, 0x8000
// and 0x8001).
bool HasTablebaseAnswerWithDistance(const TTablebaseAnswerMap& map);
