// The worker pool of a white node below the multithreading levels: each of
// the node's candidate moves becomes a job whose child position a worker
// thread searches on a clone of the node's search data. The node waits on
// one job at a time with a time budget that depends on its depth; a job that
// overruns its budget is paused so that the next moves get their turn, and is
// resumed when the node waits on it again. Worker threads park between jobs
// and are reused.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <set>

#include "board/chessboard.h"
#include "platform/sync.h"

struct TWorkerThread;

constexpr int WORKER_POOL_SLOTS = 248;
// Results of a job besides the black node's answers.
constexpr uint8_t JOB_RESULT_PENDING = 254;  // not ended, or paused for overrunning its budget
constexpr uint8_t JOB_RESULT_SKIPPED = 255;  // ended by a skip of its move

// Signalled when a slot's job has ended; stays signalled until the slot is
// used again.
class TSlotEvent {
public:
    void Reset();
    void Signal();
    // True when signalled within the given milliseconds.
    bool WaitFor(uint64_t milliseconds);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signalled;
    bool m_bSet = false;  // guarded by m_Mutex
};

struct TWorkerPool {
    TWorkerPool(TChessboard* position, TWorkerPool* parent, uint8_t firstChoiceMoves);
    // The variant of a node deeper than the scheduler levels: the scheduler
    // stays active, and the first budgetMoves slots keep the long budget.
    TWorkerPool(TChessboard* position, TWorkerPool* parent, uint8_t firstChoiceMoves, uint8_t budgetMoves);
    ~TWorkerPool();  // stops every job and waits for it (FinishWorkerPool)
    TWorkerPool(const TWorkerPool&) = delete;  // its workers and child pools point at it
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    platform::TCriticalSection m_csSlots;  // the slots' results and flags while a job ends
    TChessboard* m_pBoard;                 // the white node's position
    TWorkerPool* m_pParent;
    std::set<TWorkerPool*> m_Children;  // guarded by m_csChildren
    platform::TCriticalSection m_csChildren;
    uint16_t m_nPlies;
    uint16_t m_nRootPlies;
    std::atomic<uint8_t> m_nSlotsInUse{0};
    std::atomic<uint8_t> m_nRunningJobs{0};
    std::atomic<uint8_t> m_nMateSlot{0};  // slot + 1 of a job that answered mate; 0 none
    uint8_t m_nLastSlot = 0;
    uint8_t m_nSchedulerLevels;
    uint8_t m_nBudgetMoves;
    uint8_t m_nDepthOffset = 0;
    uint8_t m_nMultithreadingLevels;
    uint8_t m_bSchedulerActive;
    std::atomic<uint8_t> m_bStopping{0};
    std::atomic<uint8_t> m_bPaused{0};
    std::atomic<uint8_t> m_bBusy{0};
    uint8_t m_nLeadingChecks = 0;  // node thread only
    uint8_t m_nFirstChoiceMoves;
    uint64_t m_PauseTicks[9];   // newest first; under the scheduler section
    uint64_t m_ResumeTicks[9];  // likewise
    std::set<uint8_t> m_FinishedSlots;  // node thread only

    struct TSlot {
        TChessboard* m_pClone = nullptr;  // owns the job's cloned search data
        TSlotEvent m_Event;
        std::atomic<uint8_t> m_bFree{1};
        std::atomic<uint8_t> m_bPaused{0};
        std::atomic<uint8_t> m_bDone{0};
        uint8_t m_bSavedPause = 0;
        TChessboard* m_pPosition = nullptr;        // in the clone's ply stack
        TChessboard* m_pParentPosition = nullptr;  // the dispatching position
        std::atomic<uint8_t> m_nResult{JOB_RESULT_PENDING};
        uint32_t m_nCost = 0;  // tenths of a second spent waiting for it
        std::atomic<int16_t> m_nPlyResult{0};
        bool m_bEdgeEntry = false;  // search with the king-on-the-edge entry first
        std::exception_ptr m_Error;  // the job's failure; written before it ends
    };
    TSlot m_Slots[WORKER_POOL_SLOTS];

private:
    void Init(TChessboard* position, TWorkerPool* parent, uint8_t firstChoiceMoves);
};

// The first slot whose job runs, or -1.
int FirstRunningJobSlot(TWorkerPool& pool);
// Starts the job of slot on the child position; false when the pool stops,
// the process runs as many pool jobs as it may, or no thread could be had.
// edgeEntry: the child is searched through the king-on-the-edge entry first.
bool DispatchWorkerJob(TWorkerPool& pool, TChessboard& position, int slot, int moveCount, bool edgeEntry = false);
// The slot to wait for next, or -1 (dispatch another move, or nothing runs).
int ChooseJobSlot(TWorkerPool& pool, bool mayRefuse);
// The slot's result, or JOB_RESULT_PENDING when it was paused for
// overrunning its budget.
uint8_t WaitForWorkerJobs(TWorkerPool& pool, int slot);
bool IsWorkerPoolStopping(TWorkerPool& pool);
bool PauseAllJobs(TWorkerPool& pool, uint8_t pause);
bool PauseJob(TWorkerPool& pool, int slot, uint8_t pause, bool force);
void PauseRunningJobs(TWorkerPool& pool);
// Milliseconds the pool's jobs ran since start (at most the time since start).
uint64_t ElapsedWaitTime(TWorkerPool& pool, uint64_t start, uint64_t waitTime, bool jobPaused);
void StopAllJobs(TWorkerPool& pool);
void FinishWorkerPool(TWorkerPool& pool);
// Ends every parked worker thread.
void StopWorkerPool();
// The budget of slot n: seconds when positive, 0 for 300 ms, negative for 100 ms.
int SlotWaitBudget(const TWorkerPool& pool, int n);
// One step lower of a thread priority (time critical 15 ... idle -15).
int LowerThreadPriority(int priority);

// The cap on running pool jobs of the process; -1 takes it from the memory
// again (a fifth of the physical MiB).
void SetRunningPoolJobCap(int cap);

// Process-wide counts, for tests.
int RunningPoolJobs();
uint64_t DispatchedPoolJobs();  // jobs handed to threads since the program began
int ParkedWorkerThreads();
