// A small recursive mate search with its own budget of plies, Black's
// replies passed through the basic defence filter: the sea-snake defence
// test and the quick-probe mate test of White's candidate moves ask it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Tracked and goal squares of 128 or more mean none.
constexpr uint8_t NO_TRACKED_SQUARE = 128;

// Which probe asks: they differ in when a queen's arrival earns the budget
// six more plies.
enum class TBasicFilterCaller : uint8_t { SeaSnakeDefence, QuickProbe };

// White, to move, forces mate, or forces the black piece on the tracked
// square onto the goal square, within the budget (plus the extensions) and
// within the plies left.
bool SearchMateWithBasicFilter(TChessboard& position, uint16_t budget, uint8_t tracked, uint8_t goal,
                               TBasicFilterCaller caller = TBasicFilterCaller::SeaSnakeDefence);

// The White queen on the square cannot simply be taken: Black, not in check
// or checked by the queen, has no unpinned man but the king attacking it
// and the king is not next to it or White defends it; Black, checked by
// another piece, can take it only with the king, which White's cover stops.
bool IsWhiteQueenSafeOn(TChessboard& position, int square);
