// The multithreading levels: a white node deep enough and within the
// configured levels below the root hands its candidate moves to workers,
// each searching the moves it takes on its own copy of the node's position.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// What the move loop of a white node counted; each worker keeps its own and
// the node adds them up as if it had searched every move itself.
struct TMoveLoopTally {
    int m_nDoubtful = 0;
    int m_nRepetitions = 0;
    int16_t m_nReachedDepth = 0;  // the largest target plies entry one ply below the node
    bool m_bMate = false;
    TMove m_MatingMove{};
    bool m_bCut = false;          // a stop cut the search short: no answer
};

// The outcome of one candidate move of a white node.
enum class TCandidateOutcome : uint8_t { Next, Doubtful, Repetition, Mate, Stop };

// Searches one candidate move (index k of the node's list) of the white
// node at position; the node kind's own step.
using TCandidateSearch = TCandidateOutcome (*)(TChessboard& position, const TMove& move, int k);

// Result of RunMultithreadingLevel when no worker could be started: the
// caller searches the moves itself.
constexpr int LEVEL_NOT_STARTED = -128;

// Whether the white node at position hands its moves to a level: plies
// left 13 or more (11 with position-class bit 0x20), within the problem's
// levels below the root, more than one thread per level and at least two
// moves, outside every probe.
bool MayHandOverToLevel(const TChessboard& position, int moveCount);

// Whether another thread has proven the root move this thread searches
// (all-solutions runs, where two threads may search one move).
bool RootMoveProvenElsewhere(const TChessboard& position);

// Ends the search of a root move another thread has proven: the stop is
// raised for the root thread that owns the move (it lifts the stop once the
// move is left), and on a level worker this worker's own pause byte ends it
// at once. A worker never raises a stop for its own slot: nobody would lift
// it, and the next worker given that slot would be stopped by it. False while
// another thread's stop holds the interrupt: try again later.
bool StopSearchOfProvenRootMove(TChessboard& position);

// Runs the moves on up to the threads-per-level count of workers. 1 a
// worker found mate (tally.m_MatingMove), 0 none did (tally holds the
// counts), LEVEL_NOT_STARTED when no worker started. The position must be
// the entry of its thread's ply stack for its plies (slot plies + 1).
// Rethrows the first error of a worker after every worker has ended.
int RunMultithreadingLevel(TChessboard& position, int moveCount, const TMove* moves, TCandidateSearch search,
                           TMoveLoopTally& tally);
