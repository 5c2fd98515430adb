#include "engine/threads/worker_pool.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "problem/chess_problem.h"
#include "problem/options.h"

// One worker thread; parked between jobs. The record outlives its thread:
// an ended thread's record waits in the exited list until it is joined.
struct TWorkerThread {
    TWorkerPool* m_pPool = nullptr;  // guarded by m_Mutex while parked
    int m_nSlot = 0;
    uint8_t m_nSlotsInUse = 0;
    bool m_bExit = false;
    bool m_bWake = false;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    platform::TThread m_Thread;
};

namespace {

constexpr size_t MAX_PARKED = 512;

// The process-wide state of the pools. Never destroyed: parked threads may
// still wait on it when the program ends.
struct TPoolThreads {
    std::mutex m_QueueMutex;
    std::deque<TWorkerThread*> m_Parked;        // newest at the back; under m_QueueMutex
    std::vector<TWorkerThread*> m_Exited;       // ended or ending; joined later; under m_QueueMutex
    platform::TCriticalSection m_csScheduler;   // pausing and resuming, choosing budgets
    std::atomic<int> m_nRunningJobs{0};
    std::atomic<int> m_nFailedStarts{0};
    std::atomic<uint64_t> m_nDispatched{0};
    std::atomic<int> m_nJobCap{-1};  // -1: from the memory
    int JobCap()
    {
        int cap = m_nJobCap.load();
        if (cap < 0) {
            const uint64_t mib = platform::GetMemoryStatus().m_nTotalPhysical >> 20;
            cap = static_cast<int>(std::max<uint64_t>(mib * 20 / 100, 16));
            m_nJobCap.store(cap);
        }
        return cap;
    }
};

TPoolThreads& PoolThreads()
{
    static TPoolThreads* threads = new TPoolThreads;
    return *threads;
}

uint8_t PauseOf(const TChessboard* position) { return PauseStateOf(*SearchDataOf(*position)); }

// A stop or skip aimed at all workers or at one of the given slots, except a
// skip while the stipulation is at least the skip's move number.
bool InterruptAimsAt(const TChessProblem* problem, int16_t slotA, int16_t slotB)
{
    if (!problem)
        return false;
    const uint8_t level = problem->m_nInterrupt.load();
    if (level < 2)
        return false;
    const int16_t slot = problem->m_nInterruptSlot.load();
    if (slot != -1 && slot != slotA && slot != slotB)
        return false;
    return !(level == 2 && problem->m_nStipulationPlies >= problem->m_nSkipMoveNumber);
}

bool IsJobStopRequested(TWorkerPool& pool, int slot)
{
    const TChessboard* job = pool.m_Slots[slot].m_pPosition;
    const TSearchData& node = *SearchDataOf(*pool.m_pBoard);
    if (PauseStateOf(node) >= 2 || (job && PauseOf(job) >= 2))
        return true;
    const int16_t jobSlot = job ? SearchDataOf(*job)->m_nWorkerSlot : node.m_nWorkerSlot;
    return InterruptAimsAt(pool.m_pBoard->m_pProblem, jobSlot, node.m_nWorkerSlot);
}

bool IsRunning(const TWorkerPool& pool, int i)
{
    return pool.m_Slots[i].m_bFree.load() == 0 && pool.m_Slots[i].m_bDone.load() == 0;
}

// The node's depth in moves below the multithreading levels.
int PoolDepth(const TWorkerPool& pool)
{
    return static_cast<int8_t>(((pool.m_nRootPlies - 2 * pool.m_nMultithreadingLevels - pool.m_nPlies + 2) >> 1) -
                               pool.m_nDepthOffset);
}

struct TBudgetRow {
    int m_nR, m_nF, m_nE;
};
constexpr TBudgetRow BUDGETS[9] = {{3, -1, 10}, {5, 0, 7},   {11, 1, 3},  {17, 2, 2}, {21, 3, 2},
                                   {25, 5, 2},  {35, 8, 2}, {55, 13, 2}, {83, 21, 2}};

TBudgetRow BudgetRow(int k)
{
    // Deeper scheduler levels than the table holds keep its last row.
    return BUDGETS[std::clamp(-k, 0, 8)];
}

uint64_t BudgetMilliseconds(int budget) { return budget > 0 ? 1000ull * budget : (budget == 0 ? 300 : 100); }

void PushTick(uint64_t (&ticks)[9], uint64_t now)
{
    for (int i = 8; i > 0; --i)
        ticks[i] = ticks[i - 1];
    ticks[0] = now;
}

// Applies a skip aimed at the move of slot: the slot ends with 255 and the
// interrupt the skip replaced comes back.
void ApplySkipRule(TWorkerPool& pool, int slot)
{
    TChessProblem* problem = pool.m_pBoard->m_pProblem;
    TWorkerPool::TSlot& s = pool.m_Slots[slot];
    if (!problem || problem->m_nInterrupt.load() != 2 || !s.m_pPosition)
        return;
    platform::TSpinFlagLock lock(problem->m_bInterruptLock);
    const int16_t aimed = problem->m_nInterruptSlot.load();
    const TChessboard& job = *s.m_pPosition;
    if (problem->m_nInterrupt.load() != 2 || (aimed != -1 && aimed != SearchDataOf(job)->m_nWorkerSlot) ||
        problem->m_nSkipMoveNumber != (job.m_nMoves | 1))
        return;
    {
        platform::TCriticalSectionLock slots(pool.m_csSlots);
        if (!s.m_bDone.load()) {
            s.m_nResult.store(JOB_RESULT_SKIPPED);
            s.m_bDone.store(1);
        }
    }
    problem->m_nInterruptSlot.store(problem->m_nSavedInterruptSlot);
    problem->m_nInterrupt.store(problem->m_nSavedInterrupt);
}

// The job of the worker's slot: the black node on the child position.
// Everything but the last signals to the node.
void RunJob(TWorkerThread& worker)
{
    TWorkerPool& pool = *worker.m_pPool;
    const int i = worker.m_nSlot;
    TWorkerPool::TSlot& s = pool.m_Slots[i];
    pool.m_nSlotsInUse.store(worker.m_nSlotsInUse);
    TChessboard& Q = *s.m_pPosition;
    TSearchData& sd = *SearchDataOf(Q);
    try {
        int8_t r = 0;
        if (s.m_bEdgeEntry)
            r = EnterBlackNodeOfKind<0>(Q);
        if (!s.m_bEdgeEntry || r <= 0)
            r = BlackNodeOfKind<0>(Q);
        s.m_nResult.store(static_cast<uint8_t>(r));
    } catch (...) {
        // A failed search is no answer: the node raises the error again
        // when it collects the job, and the solve ends with it.
        s.m_Error = std::current_exception();
    }
    if (s.m_nResult.load() == NODE_MATE)
        pool.m_nMateSlot.store(static_cast<uint8_t>(i + 1));
    platform::TCriticalSectionLock lock(pool.m_csSlots);
    s.m_nPlyResult.exchange(sd.m_PlyResult[Q.m_nMoves + 1]);
    s.m_bDone.store(1);
    ResetThreadTables(&sd);
    if (sd.m_bRaisedStop) {
        if (TChessProblem* problem = pool.m_pBoard->m_pProblem) {
            platform::TSpinFlagLock flag(problem->m_bInterruptLock);
            SearchDataOf(*pool.m_pBoard)->m_bRaisedStop = 1;
        }
    }
}

// The job has ended: the node learns it. The last touch of the pool, which
// may be freed as soon as its running count falls.
void SignalJobEnd(TWorkerPool& pool, int slot)
{
    pool.m_Slots[slot].m_Event.Signal();
    PoolThreads().m_nRunningJobs.fetch_sub(1);
    pool.m_nRunningJobs.fetch_sub(1);
}

void WorkerThreadProc(TWorkerThread* worker)
{
    TPoolThreads& threads = PoolThreads();
    for (;;) {
        RunJob(*worker);
        TWorkerPool* pool = worker->m_pPool;
        const int slot = worker->m_nSlot;
        // Park before the node hears of the end, so that its next move
        // finds this thread waiting instead of starting a new one.
        bool exit = false;
        {
            std::lock_guard<std::mutex> own(worker->m_Mutex);
            worker->m_pPool = nullptr;
            worker->m_bWake = false;
            std::lock_guard<std::mutex> queue(threads.m_QueueMutex);
            if (threads.m_Parked.size() >= MAX_PARKED || !g_nSchedulerThreadPool) {
                threads.m_Exited.push_back(worker);
                exit = true;
            } else {
                threads.m_Parked.push_back(worker);
            }
        }
        SignalJobEnd(*pool, slot);
        if (exit)
            return;
        std::unique_lock<std::mutex> own(worker->m_Mutex);
        worker->m_Wake.wait(own, [&] { return worker->m_bWake; });
        if (worker->m_bExit)
            return;
    }
}

// Joins and frees the records of threads that have ended.
void ReapExitedThreads()
{
    std::vector<TWorkerThread*> exited;
    {
        std::lock_guard<std::mutex> queue(PoolThreads().m_QueueMutex);
        exited.swap(PoolThreads().m_Exited);
    }
    for (TWorkerThread* worker : exited) {
        worker->m_Thread.Join();
        delete worker;
    }
}

// A parked thread, or a new one, runs the job of slot.
bool BindWorkerThread(TWorkerPool& pool, int slot, int moveCount)
{
    TPoolThreads& threads = PoolThreads();
    TWorkerThread* worker = nullptr;
    {
        std::lock_guard<std::mutex> queue(threads.m_QueueMutex);
        if (!threads.m_Parked.empty()) {
            worker = threads.m_Parked.back();
            threads.m_Parked.pop_back();
        }
    }
    if (worker) {
        std::lock_guard<std::mutex> own(worker->m_Mutex);
        worker->m_pPool = &pool;
        worker->m_nSlot = slot;
        worker->m_nSlotsInUse = static_cast<uint8_t>(moveCount);
        worker->m_bWake = true;
        worker->m_Wake.notify_one();
        return true;
    }
    ReapExitedThreads();
    auto fresh = std::make_unique<TWorkerThread>();
    fresh->m_pPool = &pool;
    fresh->m_nSlot = slot;
    fresh->m_nSlotsInUse = static_cast<uint8_t>(moveCount);
    TWorkerThread* raw = fresh.get();
    if (!raw->m_Thread.Start([raw] { WorkerThreadProc(raw); }, platform::SearchThreadStackBytes(pool.m_nRootPlies)))
        return false;
    fresh.release();  // the thread parks it or files it among the exited
    return true;
}

void ReleaseClone(TWorkerPool::TSlot& s)
{
    if (!s.m_pClone)
        return;
    ChessboardRelease(s.m_pClone);
    delete s.m_pClone;
    s.m_pClone = nullptr;
    s.m_pPosition = nullptr;
}

}  // namespace

// ---- the slot event ----

void TSlotEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bSet = false;
}

void TSlotEvent::Signal()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bSet = true;
    m_Signalled.notify_all();
}

bool TSlotEvent::WaitFor(uint64_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Signalled.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_bSet; });
}

// ---- the pool ----

TWorkerPool::TWorkerPool(TChessboard* position, TWorkerPool* parent, uint8_t firstChoiceMoves)
{
    Init(position, parent, firstChoiceMoves);
    m_nBudgetMoves = 0;
    const int d = m_nRootPlies - m_nPlies;
    const int L = m_nMultithreadingLevels, S = m_nSchedulerLevels;
    m_bSchedulerActive = 2 * (L - 1) < d && d <= 2 * (L + S - 1);
}

TWorkerPool::TWorkerPool(TChessboard* position, TWorkerPool* parent, uint8_t firstChoiceMoves, uint8_t budgetMoves)
{
    Init(position, parent, firstChoiceMoves);
    m_nBudgetMoves = budgetMoves;
    m_bSchedulerActive = 1;
}

void TWorkerPool::Init(TChessboard* position, TWorkerPool* parent, uint8_t firstChoiceMoves)
{
    m_pBoard = position;
    m_pParent = parent;
    m_nPlies = position->m_nMoves;
    m_nRootPlies = position->m_nRootMoves;
    const TChessProblem* problem = position->m_pProblem;
    m_nSchedulerLevels = problem ? problem->m_nSchedulerLevels : 0;
    m_nMultithreadingLevels = problem ? problem->m_nMultithreadingLevels : 0;
    m_nFirstChoiceMoves = firstChoiceMoves;
    const uint64_t now = platform::GetTickCount64();
    for (int i = 0; i < 9; ++i)
        m_PauseTicks[i] = m_ResumeTicks[i] = i < 8 ? now - 500 - i : 0;
    if (parent) {
        platform::TCriticalSectionLock lock(parent->m_csChildren);
        parent->m_Children.insert(this);
    }
}

TWorkerPool::~TWorkerPool() { FinishWorkerPool(*this); }

int FirstRunningJobSlot(TWorkerPool& pool)
{
    if (pool.m_nRunningJobs.load() == 0)
        return -1;
    for (int i = 0; i < WORKER_POOL_SLOTS; ++i)
        if (IsRunning(pool, i))
            return i;
    return -1;
}

bool IsWorkerPoolStopping(TWorkerPool& pool)
{
    const TSearchData& node = *SearchDataOf(*pool.m_pBoard);
    return pool.m_bStopping.load() || PauseStateOf(node) >= 2 ||
           InterruptAimsAt(pool.m_pBoard->m_pProblem, node.m_nWorkerSlot, node.m_nWorkerSlot);
}

bool DispatchWorkerJob(TWorkerPool& pool, TChessboard& B, int i, int moveCount, bool edgeEntry)
{
    TPoolThreads& threads = PoolThreads();
    if (i < 0 || i >= WORKER_POOL_SLOTS || threads.m_nRunningJobs.load() >= threads.JobCap())
        return false;
    TSearchData& sd = *SearchDataOf(B);
    // 1. Wait while the node or the pool is paused.
    for (;;) {
        if (IsWorkerPoolStopping(pool))
            return false;
        if (pool.m_bBusy.load()) {
            platform::Sleep(1);
            continue;
        }
        if (PauseStateOf(sd) == 0 && !pool.m_bPaused.load())
            break;
        if (IsWorkerPoolStopping(pool))
            return false;
        platform::Sleep(10);
    }
    // 2. Leading checks the king cannot answer by taking the checker.
    if (i == pool.m_nLeadingChecks && B.m_nBlackKingChecker >= 0) {
        const bool doubleCheck = B.m_nBlackKingChecker == 64;
        const int from = B.BlackKingSquare(), to = B.m_LastMove.m_nTo;
        const bool kingTakes = std::abs(from % 8 - to % 8) <= 1 && std::abs(from / 8 - to / 8) <= 1;
        if (doubleCheck || !kingTakes)
            ++pool.m_nLeadingChecks;
    }
    // 3. The job's own copy of the line and of the search data.
    TWorkerPool::TSlot& s = pool.m_Slots[i];
    ReleaseClone(s);
    s.m_pClone = new TChessboard;
    CopyChessboardForWorker(s.m_pClone, &B);
    TSearchData& clone = *SearchDataOf(*s.m_pClone);
    clone.m_nPoolPlies = pool.m_nPlies;
    clone.m_pParentSearchData = &sd;
    clone.m_pParentPlyStack = sd.m_pPlyStack;
    clone.m_pRootBoard = sd.m_pRootBoard;  // the line above the node stays the node's
    clone.m_bPoolWorkerFlag = i == 0 ? 1 : 0;
    clone.m_bRaisedStop = 0;
    {
        platform::TCriticalSectionLock lock(clone.m_csWorkerPools);
        clone.m_WorkerPools.clear();  // the job's own pools only
    }
    SetPauseState(clone, 0);
    for (int q = B.m_nMoves + 1; q < PLY_STACK_SIZE; ++q)
        sd.m_PlyMoveCount[q] = 0;
    s.m_pPosition = &clone.m_pPlyStack[B.m_nMoves + 1];
    s.m_pParentPosition = &B;
    s.m_bEdgeEntry = edgeEntry;
    s.m_nResult.store(JOB_RESULT_PENDING);
    s.m_bDone.store(0);
    s.m_bPaused.store(0);
    s.m_nPlyResult.store(0);
    s.m_Error = nullptr;
    s.m_Event.Reset();
    if (pool.m_bStopping.load()) {
        ReleaseClone(s);
        return false;
    }
    // 4. A thread for it.
    pool.m_nRunningJobs.fetch_add(1);
    threads.m_nRunningJobs.fetch_add(1);
    pool.m_nLastSlot = static_cast<uint8_t>(i);
    s.m_bFree.store(0);
    threads.m_nDispatched.fetch_add(1);
    if (!BindWorkerThread(pool, i, moveCount)) {
        s.m_bFree.store(1);
        pool.m_nRunningJobs.fetch_sub(1);
        threads.m_nRunningJobs.fetch_sub(1);
        threads.m_nFailedStarts.fetch_add(1);
        ReleaseClone(s);
        return false;
    }
    return true;
}

int SlotWaitBudget(const TWorkerPool& pool, int n)
{
    const int d = PoolDepth(pool);
    const int S = pool.m_nSchedulerLevels;
    int R, F, E;
    if (d > S) {
        R = 6;
        F = (n < pool.m_nBudgetMoves || pool.m_nRunningJobs.load() <= 1) ? 2 : -1;
        E = 1;
    } else {
        const TBudgetRow row = BudgetRow(d - S);
        R = row.m_nR, F = row.m_nF, E = row.m_nE;
    }
    bool earlierRunning = false;
    for (int j = 0; j < n && !earlierRunning; ++j)
        earlierRunning = IsRunning(pool, j);
    if (pool.m_nRunningJobs.load() == 1 || n == 0 || !earlierRunning)
        return R;
    if (n >= pool.m_nLeadingChecks && n >= pool.m_nFirstChoiceMoves)
        return F;
    return F > 0 ? F * E : (F == 0 ? 2 : 1);
}

uint64_t ElapsedWaitTime(TWorkerPool& pool, uint64_t start, uint64_t waitTime, bool jobPaused)
{
    uint64_t pauses[9], resumes[9];
    {
        platform::TCriticalSectionLock lock(PoolThreads().m_csScheduler);
        std::copy(pool.m_PauseTicks, pool.m_PauseTicks + 9, pauses);
        std::copy(pool.m_ResumeTicks, pool.m_ResumeTicks + 9, resumes);
    }
    const uint64_t now = platform::GetTickCount64();
    if (resumes[0] <= start) {
        if (pauses[0] > resumes[0] && pauses[0] > start)
            return pauses[0] - start;
        if (pauses[0] == resumes[0] && jobPaused)
            return 0;
        return waitTime;
    }
    // Resumed since the wait began: add up the intervals since start in
    // which the jobs ran. Walk from the oldest tick to the newest.
    struct TEdge {
        uint64_t m_nTick;
        bool m_bResume;
    };
    std::vector<TEdge> edges;
    for (int i = 0; i < 9; ++i) {
        edges.push_back({pauses[i], false});
        edges.push_back({resumes[i], true});
    }
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) {
        return a.m_nTick != b.m_nTick ? a.m_nTick < b.m_nTick : !a.m_bResume && b.m_bResume;
    });
    // At start the jobs ran unless the newest pause before it is newer than
    // the newest resume before it.
    uint64_t lastPause = 0, lastResume = 0;
    for (int i = 0; i < 9; ++i) {
        if (pauses[i] <= start)
            lastPause = std::max(lastPause, pauses[i]);
        if (resumes[i] <= start)
            lastResume = std::max(lastResume, resumes[i]);
    }
    bool running = lastResume >= lastPause;
    uint64_t ran = 0, from = start;
    for (const TEdge& e : edges) {
        if (e.m_nTick <= start)
            continue;
        if (running && !e.m_bResume)
            ran += e.m_nTick - from;
        if (!running && e.m_bResume)
            from = e.m_nTick;
        running = e.m_bResume;
    }
    if (running)
        ran += now - std::max(from, start);
    return std::min(ran, now - start);
}

bool PauseJob(TWorkerPool& pool, int i, uint8_t pause, bool force)
{
    TWorkerPool::TSlot& s = pool.m_Slots[i];
    if (s.m_bDone.load())
        return false;
    if (!force)
        while (pool.m_bBusy.load())
            platform::Sleep(0);
    // Every pause and resume runs under the scheduler section, which comes
    // first in the lock order: the walks below hold deeper locks only.
    platform::TCriticalSectionLock scheduler(PoolThreads().m_csScheduler);
    bool resumed = false;
    TChessboard* job = nullptr;
    {
        platform::TCriticalSectionLock lock(pool.m_csSlots);
        if (!s.m_pPosition || s.m_bDone.load())
            return false;
        job = s.m_pPosition;
        const bool stopping = pool.m_bStopping.load();
        auto anotherRunning = [&] {
            const int used = pool.m_nSlotsInUse.load();
            for (int j = 0; j < used && j < WORKER_POOL_SLOTS; ++j)
                if (j != i && IsRunning(pool, j) && !pool.m_Slots[j].m_bPaused.load())
                    return true;
            return false;
        };
        if (pause) {
            if (force)
                s.m_bSavedPause = s.m_bPaused.load();
            if (!stopping) {
                s.m_bPaused.store(1);
                SetPauseState(*SearchDataOf(*job), 1);
            }
        } else if (!force) {
            if (!anotherRunning()) {
                s.m_bPaused.store(0);
                SetPauseState(*SearchDataOf(*job), 0);
                resumed = true;
            }
        } else {
            const bool marked = s.m_bSavedPause || anotherRunning();
            s.m_bPaused.store(marked ? 1 : 0);
            if (!stopping) {
                SetPauseState(*SearchDataOf(*job), marked ? 1 : 0);
                resumed = !marked;
            }
        }
    }
    if (pool.m_bStopping.load())
        return resumed;
    // The same to the job's nearest pool (the job's map holds only the pools
    // its own nodes opened, all below this one; held under the map's section
    // so that the pool is not torn down meanwhile) and, for a pause, to the
    // pools below this one.
    TSearchData& jobData = *SearchDataOf(*job);
    TWorkerPool* deeper = nullptr;
    {
        platform::TCriticalSectionLock lock(jobData.m_csWorkerPools);
        if (!jobData.m_WorkerPools.empty()) {
            deeper = std::prev(jobData.m_WorkerPools.end())->second;
            PauseAllJobs(*deeper, pause);
        }
    }
    if (pause) {
        platform::TCriticalSectionLock lock(pool.m_csChildren);
        for (TWorkerPool* child : pool.m_Children)
            if (child != deeper)
                PauseAllJobs(*child, pause);
    }
    return resumed;
}

bool PauseAllJobs(TWorkerPool& pool, uint8_t pause)
{
    platform::TCriticalSectionLock lock(PoolThreads().m_csScheduler);
    if (pool.m_bPaused.load() == pause)
        return false;
    pool.m_bBusy.store(1);
    if (pause)
        pool.m_bPaused.store(1);
    bool resumed = false;
    for (int i = 0; i < WORKER_POOL_SLOTS; ++i) {
        if (IsRunning(pool, i))
            resumed = PauseJob(pool, i, pause, true) || resumed;
        else if (pool.m_Slots[i].m_bFree.load() && pool.m_Slots[i].m_pPosition)
            SetPauseState(*SearchDataOf(*pool.m_Slots[i].m_pPosition), pause);
    }
    PushTick(pause ? pool.m_PauseTicks : pool.m_ResumeTicks, platform::GetTickCount64());
    if (!pause)
        pool.m_bPaused.store(0);
    pool.m_bBusy.store(0);
    return resumed;
}

void PauseRunningJobs(TWorkerPool& pool)
{
    platform::TCriticalSectionLock lock(PoolThreads().m_csScheduler);
    const int used = pool.m_nSlotsInUse.load();
    for (int i = 0; i < used && i < WORKER_POOL_SLOTS; ++i)
        if (IsRunning(pool, i))
            PauseJob(pool, i, 1, false);
}

int ChooseJobSlot(TWorkerPool& pool, bool mayRefuse)
{
    for (auto it = pool.m_FinishedSlots.begin(); it != pool.m_FinishedSlots.end(); ++it) {
        if (pool.m_Slots[*it].m_bDone.load()) {
            const int slot = *it;
            pool.m_FinishedSlots.erase(it);
            return slot;
        }
    }
    if (mayRefuse && pool.m_bSchedulerActive) {
        if (pool.m_nRunningJobs.load() == 0)
            return -1;
        uint32_t cheapest = UINT32_MAX;
        for (int i = 0; i < WORKER_POOL_SLOTS; ++i)
            if (IsRunning(pool, i))
                cheapest = std::min(cheapest, pool.m_Slots[i].m_nCost);
        const int d = PoolDepth(pool), S = pool.m_nSchedulerLevels;
        const uint32_t T = d - 1 >= S ? 6 : static_cast<uint32_t>(BudgetRow(d - S).m_nR);
        if (cheapest != UINT32_MAX && cheapest >= 10 * T)
            return -1;
    }
    platform::TCriticalSectionLock lock(pool.m_csSlots);
    int candidate = -1, running = 0;
    for (int i = 0; i < WORKER_POOL_SLOTS; ++i)
        running += IsRunning(pool, i);
    if (running == 1)
        return FirstRunningJobSlot(pool);
    for (int j = 0; j < WORKER_POOL_SLOTS; ++j) {
        if (!IsRunning(pool, j))
            continue;
        if (candidate < 0) {
            candidate = j;
            continue;
        }
        const bool late = j >= pool.m_nLeadingChecks && j >= pool.m_nFirstChoiceMoves;
        const uint32_t w = static_cast<uint32_t>(j - candidate) + (late ? 4 : 2);
        if (pool.m_Slots[candidate].m_nCost > pool.m_Slots[j].m_nCost * w)
            candidate = j;
        else
            break;
    }
    return candidate;
}

uint8_t WaitForWorkerJobs(TWorkerPool& pool, int i)
{
    TWorkerPool::TSlot& s = pool.m_Slots[i];
    TSearchData& node = *SearchDataOf(*pool.m_pBoard);
    auto finish = [&] {
        while (!s.m_bDone.load())
            platform::Sleep(0);
        PauseRunningJobs(pool);
        ApplySkipRule(pool, i);
        pool.m_FinishedSlots.erase(static_cast<uint8_t>(i));
        return s.m_nResult.load();
    };
    if (s.m_bDone.load())
        return finish();
    // 1.
    pool.m_FinishedSlots.insert(static_cast<uint8_t>(i));
    // 2. Resume this job (pausing the others) once the node runs.
    int budget;
    for (;;) {
        while ((pool.m_bPaused.load() || PauseStateOf(node) == 1) && !IsJobStopRequested(pool, i))
            platform::Sleep(10);
        budget = SlotWaitBudget(pool, i);
        if (!s.m_bPaused.load())
            break;
        PauseRunningJobs(pool);
        platform::TCriticalSectionLock lock(PoolThreads().m_csScheduler);
        if (!pool.m_bPaused.load() || IsJobStopRequested(pool, i)) {
            PauseJob(pool, i, 0, false);
            break;
        }
    }
    // 3. Wait for the budget's length of running time.
    const uint64_t waitTime = BudgetMilliseconds(budget);
    const uint64_t start = platform::GetTickCount64();
    uint64_t left = waitTime;
    while (!s.m_Event.WaitFor(left) && s.m_nResult.load() == JOB_RESULT_PENDING && !s.m_bDone.load()) {
        const uint64_t elapsed = ElapsedWaitTime(pool, start, waitTime, s.m_bPaused.load() != 0);
        while (pool.m_bPaused.load() && !IsJobStopRequested(pool, i))
            platform::Sleep(10);
        if (IsJobStopRequested(pool, i)) {
            left = 10;  // a stopped job ends soon; wait for it
            continue;
        }
        if (elapsed + 30 >= waitTime) {
            PauseJob(pool, i, 1, false);
            s.m_nCost += budget > 0 ? 10u * static_cast<uint32_t>(budget) : (budget == 0 ? 3u : 1u);
            if (s.m_bDone.load())
                return finish();
            PauseRunningJobs(pool);
            ApplySkipRule(pool, i);
            return JOB_RESULT_PENDING;
        }
        left = waitTime - elapsed;
    }
    return finish();
}

namespace {

// Marks the pool stopping and tells every running job, and the pools its
// own nodes opened, to stop; waits for nothing, so it may run under the
// jobs' map sections.
void MarkPoolStopped(TWorkerPool& pool)
{
    pool.m_bStopping.store(1);
    for (int i = 0; i < WORKER_POOL_SLOTS; ++i) {
        TWorkerPool::TSlot& s = pool.m_Slots[i];
        if (!IsRunning(pool, i) || !s.m_pPosition)
            continue;
        TSearchData& job = *SearchDataOf(*s.m_pPosition);
        SetPauseState(job, 2);
        platform::TCriticalSectionLock lock(job.m_csWorkerPools);
        for (auto& entry : job.m_WorkerPools)
            MarkPoolStopped(*entry.second);
    }
}

}  // namespace

void StopAllJobs(TWorkerPool& pool)
{
    MarkPoolStopped(pool);
    for (int i = 0; i < WORKER_POOL_SLOTS; ++i) {
        TWorkerPool::TSlot& s = pool.m_Slots[i];
        if (!IsRunning(pool, i) || !s.m_pPosition)
            continue;
        SetPauseState(*SearchDataOf(*s.m_pPosition), 2);
        while (!s.m_Event.WaitFor(100)) {
        }
    }
}

void FinishWorkerPool(TWorkerPool& pool)
{
    pool.m_bStopping.store(1);
    TSearchData& node = *SearchDataOf(*pool.m_pBoard);
    {
        platform::TCriticalSectionLock lock(node.m_csWorkerPools);
        auto own = node.m_WorkerPools.find(static_cast<uint16_t>(pool.m_nPlies | 1));
        if (own != node.m_WorkerPools.end() && own->second == &pool)
            node.m_WorkerPools.erase(own);
    }
    while (pool.m_bBusy.load())
        platform::Sleep(0);
    while (pool.m_nRunningJobs.load() != 0) {
        StopAllJobs(pool);
        if (pool.m_nRunningJobs.load() != 0)
            platform::Sleep(1);
    }
    for (TWorkerPool::TSlot& s : pool.m_Slots)
        ReleaseClone(s);
    if (pool.m_pParent) {
        platform::TCriticalSectionLock lock(pool.m_pParent->m_csChildren);
        pool.m_pParent->m_Children.erase(&pool);
    }
}

void StopWorkerPool()
{
    TPoolThreads& threads = PoolThreads();
    std::deque<TWorkerThread*> parked;
    {
        std::lock_guard<std::mutex> queue(threads.m_QueueMutex);
        parked.swap(threads.m_Parked);
    }
    for (TWorkerThread* worker : parked) {
        {
            std::lock_guard<std::mutex> own(worker->m_Mutex);
            worker->m_bExit = true;
            worker->m_bWake = true;
            worker->m_Wake.notify_one();
        }
        worker->m_Thread.Join();
        delete worker;
    }
    ReapExitedThreads();
}

int LowerThreadPriority(int priority)
{
    switch (priority) {
    case 15: return 2;
    case 2: return 1;
    case 1: return 0;
    case 0: return -1;
    case -1: return -2;
    case -2: return -15;
    case -15: return -15;
    default: return priority;
    }
}

int RunningPoolJobs() { return PoolThreads().m_nRunningJobs.load(); }

void SetRunningPoolJobCap(int cap) { PoolThreads().m_nJobCap.store(cap); }

uint64_t DispatchedPoolJobs() { return PoolThreads().m_nDispatched.load(); }

int ParkedWorkerThreads()
{
    std::lock_guard<std::mutex> queue(PoolThreads().m_QueueMutex);
    return static_cast<int>(PoolThreads().m_Parked.size());
}
