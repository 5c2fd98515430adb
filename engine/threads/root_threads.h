// The multithreaded root: the undecided root moves of a root search are
// handed out to one thread per root thread from the root board's table; each
// thread searches the moves it takes on its own copy of the position.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TRootBoard;

// The work of one root thread; made, owned and freed by the root driver.
struct TPreparedRunJob {
    TChessboard* m_pBoard = nullptr;   // the thread's copy of the root, with its own search data
    TRootBoard* m_pRoot = nullptr;     // the shared root-move table
    uint64_t m_nWorkerSlot = 0;        // 0 .. threads-1, also the worker slot of its search data
    // 0 running, 1 ended having proved a key, 2 ended without one, 3 failed
    // (m_Error holds why); written by the thread, read by the driver.
    std::atomic<int32_t> m_nState{0};
    TMoveList m_Solutions;             // keys this thread proved, in the order found
    std::exception_ptr m_Error;        // read by the driver only after the thread ended
    uint8_t m_bStopBeforeFinalPass = 0;
};

// Prepares the job of a root thread: no solutions, state 0, and its own copy
// of the root position with a clone of the root's search data. The slot,
// the root table and the thread's settings are the caller's to set.
TPreparedRunJob& CopyPositionForThread(TPreparedRunJob& job, const TChessboard& root);
// Frees the job's position and its search data (the job itself stays).
void ReleasePositionOfThread(TPreparedRunJob& job);

// One root thread's run: takes root moves from the table until none is left
// for it, it is stopped, or (first-solution mode) it proves a key. 1 when it
// proved a key. Errors of the search are kept in the job (state 3).
uint8_t RunPreparedSearch(TPreparedRunJob* job);
// Thread procedure of a root thread: the run, then its bookkeeping.
int PreparedRunThreadProc(TPreparedRunJob* job);

// Searches the undecided root moves (verdict negative, not -2 unplayable) of
// the root P, which is the problem's root board, on its root threads, from
// pass P.m_nPass on. Verdicts come back in verdict; proven keys are added to
// results and reported. Answers 1 when a key was found, 0 when not; sets
// stopRequested when a stop rule or first-solution mode ends the solve.
// Rethrows the first error of a thread after every thread has ended.
int8_t SolveMultithreaded(TChessboard& P, std::vector<TMove>& moves, std::vector<int8_t>& verdict, TMoveList* results,
                          uint8_t stopBeforeFinalPass, bool& stopRequested);
