#include "engine/threads/level_driver.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/runtime/moves_log.h"
#include "engine/runtime/search_data.h"
#include "engine/search/register_access.h"
#include "engine/search/solve_bookkeeping.h"
#include "platform/sync.h"
#include "platform/threads.h"
#include "problem/chess_problem.h"

// The moves of the node, taken one at a time by the workers.
struct TMultithreadingLevelBlock {
    const TMove* m_pMoves = nullptr;
    int m_nCount = 0;
    std::atomic<int> m_nNext{0};
    std::atomic<bool> m_bMateFound{false};  // no worker takes a move after a mate
};

namespace {

constexpr int MAX_LEVEL_THREADS = 64;

// Worker slots of level workers: the smallest numbers not in use from a
// base above every root thread's slot, so that a stop aimed at one thread
// reaches that thread alone.
constexpr int16_t FIRST_LEVEL_SLOT = 256;
std::mutex g_SlotMutex;
std::set<int16_t> g_SlotsInUse;  // guarded by g_SlotMutex

int16_t AllocateDynamicWorkerSlot()
{
    std::lock_guard<std::mutex> lock(g_SlotMutex);
    int16_t slot = FIRST_LEVEL_SLOT;
    while (g_SlotsInUse.count(slot))
        ++slot;
    g_SlotsInUse.insert(slot);
    return slot;
}

void FreeDynamicWorkerSlot(int16_t slot)
{
    std::lock_guard<std::mutex> lock(g_SlotMutex);
    g_SlotsInUse.erase(slot);
}

int NextJob(TMultithreadingLevelBlock& block)
{
    if (block.m_bMateFound.load())
        return block.m_nCount;
    return block.m_nNext.fetch_add(1);
}

enum : int32_t { JOB_WAITING = -1, JOB_CANCELLED = -2, JOB_RUNNING = 2, JOB_DONE = 0, JOB_FAILED = 3 };

// One worker of a level: its copy of the caller's root and search data, the
// node's position inside the copy's ply stack, and what it found.
struct TMultithreadingLevelMateJob {
    TChessboard* m_pRoot = nullptr;      // owned; its search data is the worker's clone
    TChessboard* m_pPosition = nullptr;  // the node's copy, in the clone's ply stack
    TMultithreadingLevelBlock* m_pBlock = nullptr;
    TCandidateSearch m_pfnSearch = nullptr;
    int16_t m_nWorkerSlot = -1;
    std::atomic<int32_t> m_nState{JOB_WAITING};
    TMoveLoopTally m_Tally;              // written by the worker, read after it ended
    std::exception_ptr m_Error;          // likewise
};

// The worker's search data says stop: its own pause byte (the driver ends
// its workers through it) or a stop aimed at it.
bool WorkerStopped(TChessboard& position)
{
    return PauseStateOf(*SearchDataOf(position)) >= 2 || InterruptAimsAtMe(position, 3);
}

void RunLevelJob(TMultithreadingLevelMateJob& job)
{
    TChessboard& P = *job.m_pPosition;
    TChessProblem* problem = P.m_pProblem;
    TMultithreadingLevelBlock& block = *job.m_pBlock;
    for (;;) {
        // A pause aimed at this thread or at all waits here; a skip has no
        // move of this thread's own to skip and is given back.
        while (problem && problem->m_nInterrupt.load(std::memory_order_relaxed) != 0 && !WorkerStopped(P)) {
            if (InterruptAimsAtMe(P, 2)) {
                if (!problem->SetInterrupt(problem->m_nSavedInterrupt, problem->m_nSavedInterruptSlot)) {
                    platform::Sleep(1);  // a stop aimed at another thread is under way
                    continue;
                }
            } else if (InterruptAimsAtMe(P, 1)) {
                platform::Sleep(100);
                continue;
            }
            break;
        }
        if (WorkerStopped(P)) {
            job.m_Tally.m_bCut = true;
            return;
        }
        const int k = NextJob(block);
        if (k >= block.m_nCount)
            return;
        const TMove move = block.m_pMoves[k];
        switch (job.m_pfnSearch(P, move, k)) {
        case TCandidateOutcome::Next: break;
        case TCandidateOutcome::Doubtful: ++job.m_Tally.m_nDoubtful; break;
        case TCandidateOutcome::Repetition: ++job.m_Tally.m_nRepetitions; break;
        case TCandidateOutcome::Mate:
            job.m_Tally.m_bMate = true;
            job.m_Tally.m_MatingMove = move;
            block.m_bMateFound.store(true);
            return;
        case TCandidateOutcome::Stop: job.m_Tally.m_bCut = true; return;
        }
    }
}

void FindMateMultithreadingLevelThreadProc(TMultithreadingLevelMateJob* job)
{
    // The driver gives the start once all its workers exist; a slow start
    // of the others is waited for with sleeps.
    for (int polls = 0; job->m_nState.load() == JOB_WAITING; ++polls)
        platform::Sleep(polls < 100 ? 0 : 1);
    if (job->m_nState.load() == JOB_CANCELLED)
        return;
    job->m_nState.store(JOB_RUNNING);
    int32_t end = JOB_DONE;
    try {
        RunLevelJob(*job);
        const TChessboard& P = *job->m_pPosition;
        job->m_Tally.m_nReachedDepth = SearchDataOf(P)->m_PlyResult[P.m_nMoves + 1];
    } catch (...) {
        // The error ends the solve; the driver raises it again once every
        // worker has ended.
        job->m_Error = std::current_exception();
        end = JOB_FAILED;
    }
    ResetThreadTables(SearchDataOf(*job->m_pPosition));
    CloseMovesLogger(*SearchDataOf(*job->m_pPosition));
    job->m_nState.store(end);
}

// Owns the jobs of one level and joins their threads before it frees them.
struct TLevelJobs {
    std::vector<std::unique_ptr<TMultithreadingLevelMateJob>> m_Jobs;
    std::vector<platform::TThread> m_Threads;

    TLevelJobs() = default;
    TLevelJobs(const TLevelJobs&) = delete;  // owns the workers' positions
    TLevelJobs& operator=(const TLevelJobs&) = delete;
    ~TLevelJobs()
    {
        // A worker never outlives the position it searches: every thread is
        // joined before any job is freed.
        for (auto& job : m_Jobs) {
            int32_t waiting = JOB_WAITING;
            job->m_nState.compare_exchange_strong(waiting, JOB_CANCELLED);
            SetPauseState(*SearchDataOf(*job->m_pRoot), 2);
        }
        for (platform::TThread& thread : m_Threads)
            thread.Join();
        for (auto& job : m_Jobs) {
            if (job->m_nWorkerSlot >= FIRST_LEVEL_SLOT)
                FreeDynamicWorkerSlot(job->m_nWorkerSlot);
            ChessboardRelease(job->m_pRoot);
            delete job->m_pRoot;
        }
    }
    void StopAll()
    {
        for (auto& job : m_Jobs)
            SetPauseState(*SearchDataOf(*job->m_pRoot), 2);
    }
};

// The search data of the root thread a thread works for: its own on a root
// thread, else the first one above the level drivers it serves.
TSearchData& OwningRootThreadData(TSearchData& data)
{
    TSearchData* owner = &data;
    while (owner->m_nWorkerSlot >= FIRST_LEVEL_SLOT && owner->m_pParentSearchData)
        owner = owner->m_pParentSearchData;
    return *owner;
}

}  // namespace

bool RootMoveProvenElsewhere(const TChessboard& P)
{
    const TChessProblem* problem = P.m_pProblem;
    return problem && problem->m_pAllSolutionsSlot && problem->m_pAllSolutionsSlot->m_nWritten.load() != 0 &&
           AllSolutionsSlotContains(problem->m_pAllSolutionsSlot, SearchDataOf(P)->m_Node.m_CurrentRootMove);
}

bool StopSearchOfProvenRootMove(TChessboard& P)
{
    TChessProblem* problem = P.m_pProblem;
    TSearchData& sd = *SearchDataOf(P);
    TSearchData& owner = OwningRootThreadData(sd);
    if (!problem->RaiseInterrupt(3, owner.m_nWorkerSlot))
        return false;
    {
        // Level workers of one root thread may get here together; the root
        // thread reads the mark after it has joined them.
        platform::TSpinFlagLock lock(problem->m_bInterruptLock);
        owner.m_bRaisedStop = 1;
    }
    if (&owner != &sd)
        SetPauseState(sd, 2);
    return true;
}

bool MayHandOverToLevel(const TChessboard& P, int moveCount)
{
    const TChessProblem* problem = P.m_pProblem;
    const TSearchData& sd = *SearchDataOf(P);
    if (!problem || moveCount < 2 || sd.m_nThreadsPerLevel < 2)
        return false;
    const int p = P.m_nMoves;
    if (p < 13 && !(p >= 11 && (P.m_wClassFlags & 0x20)))
        return false;
    // Levels count from the root: its threads are the first level, the
    // white nodes one move below it the second, and so on.
    const int level = (P.m_nRootMoves - p) / 2 + 1;
    if (level < 2 || level > problem->m_nMultithreadingLevels)
        return false;
    if (sd.m_Node.m_nProbeNesting || sd.m_Node.m_bNoSplit || sd.m_nAuxSearchDepth || sd.m_bAuxiliaryRun)
        return false;
    // The node must stand in its own slot of the ply stack: the workers
    // search their copies of that slot.
    return sd.m_pPlyStack && &sd.m_pPlyStack[p + 1] == &P;
}

int RunMultithreadingLevel(TChessboard& P, int moveCount, const TMove* moves, TCandidateSearch search,
                           TMoveLoopTally& tally)
{
    tally = TMoveLoopTally{};
    if (moveCount <= 0)
        return 0;
    TSearchData& sd = *SearchDataOf(P);
    TChessProblem* problem = P.m_pProblem;
    if (PauseStateOf(sd) >= 2 || InterruptAimsAtMe(P, 3)) {
        tally.m_bCut = true;
        return 0;
    }
    const int threads = std::min({moveCount, static_cast<int>(sd.m_nThreadsPerLevel), MAX_LEVEL_THREADS});
    const int p = P.m_nMoves;

    TMultithreadingLevelBlock block;
    block.m_pMoves = moves;
    block.m_nCount = moveCount;
    TLevelJobs jobs;
    const size_t stack = platform::SearchThreadStackBytes(P.m_nRootMoves);
    for (int i = 0; i < threads; ++i) {
        auto job = std::make_unique<TMultithreadingLevelMateJob>();
        job->m_pRoot = new TChessboard;
        CopyChessboardForWorker(job->m_pRoot, &P);
        TSearchData& clone = *SearchDataOf(*job->m_pRoot);
        clone.m_pParentSearchData = &sd;
        clone.m_pParentPlyStack = sd.m_pPlyStack;
        clone.m_pRootBoard = sd.m_pRootBoard;  // the line above the node stays the caller's
        clone.m_nWorkerSlot = job->m_nWorkerSlot = AllocateDynamicWorkerSlot();
        SetPauseState(clone, 0);
        job->m_pPosition = &clone.m_pPlyStack[p + 1];
        job->m_pBlock = &block;
        clone.m_pLevelBlock = &block;
        job->m_pfnSearch = search;
        TMultithreadingLevelMateJob* raw = job.get();
        jobs.m_Jobs.push_back(std::move(job));
        platform::TThread thread;
        if (!thread.Start([raw] { FindMateMultithreadingLevelThreadProc(raw); }, stack)) {
            // The workers started so far are cancelled and joined (by the
            // owner of the jobs); the caller searches the node itself.
            return LEVEL_NOT_STARTED;
        }
        jobs.m_Threads.push_back(std::move(thread));
    }
    if (problem) {
        const uint8_t level = static_cast<uint8_t>((P.m_nRootMoves - p) / 2 + 1);
        uint8_t seen = problem->m_nLevelsUsed.load();
        while (seen < level && !problem->m_nLevelsUsed.compare_exchange_weak(seen, level)) {
        }
    }
    for (auto& job : jobs.m_Jobs)
        job->m_nState.store(JOB_RUNNING);

    // Wait. A mate, a failed worker, a stop aimed at this thread or the root
    // move proven by another thread ends the others; each poll sleeps, so no
    // wait spins.
    bool rootMoveStopRaised = false;
    for (;;) {
        bool allEnded = true, stop = false;
        for (size_t i = 0; i < jobs.m_Jobs.size(); ++i) {
            const int32_t state = jobs.m_Jobs[i]->m_nState.load();
            if (!jobs.m_Threads[i].HasEnded())
                allEnded = false;
            if (state == JOB_FAILED)
                stop = true;
        }
        if (allEnded)
            break;
        if (!rootMoveStopRaised && !block.m_bMateFound.load() && RootMoveProvenElsewhere(P))
            rootMoveStopRaised = StopSearchOfProvenRootMove(P);
        if (stop || block.m_bMateFound.load() || PauseStateOf(sd) >= 2 || InterruptAimsAtMe(P, 3))
            jobs.StopAll();
        platform::Sleep(1);
    }
    for (platform::TThread& thread : jobs.m_Threads)
        thread.Join();
    for (auto& job : jobs.m_Jobs)
        if (job->m_Error)
            std::rethrow_exception(job->m_Error);

    // Fold the workers' counts into the node's.
    for (auto& job : jobs.m_Jobs) {
        const TMoveLoopTally& t = job->m_Tally;
        if (t.m_bMate && !tally.m_bMate) {
            tally.m_bMate = true;
            tally.m_MatingMove = t.m_MatingMove;
        }
        tally.m_nDoubtful += t.m_nDoubtful;
        tally.m_nRepetitions += t.m_nRepetitions;
        tally.m_nReachedDepth = std::max(tally.m_nReachedDepth, t.m_nReachedDepth);
        tally.m_bCut = tally.m_bCut || t.m_bCut;
    }
    if (tally.m_bMate) {
        tally.m_bCut = false;  // a proven mate stands whoever was stopped after it
        return 1;
    }
    return 0;
}
