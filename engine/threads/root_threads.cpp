#include "engine/threads/root_threads.h"

#include <algorithm>
#include <memory>

#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/moves_log.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "engine/threads/heuristics_code.h"
#include "platform/sync.h"
#include "platform/threads.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

constexpr int8_t TABLE_NOT_HANDED_OUT = -2;
constexpr int8_t TABLE_NO_VERDICT = -1;
constexpr int MAX_ROOT_THREADS = 64;
// Two threads may search one move at once (the second one a pass further)
// once every undecided move has been handed out.
constexpr bool ANALYSE_SAME_MOVE_IN_TWO_THREADS = true;

enum : int32_t { RUN_RUNNING = 0, RUN_FOUND = 1, RUN_NOTHING = 2, RUN_FAILED = 3 };

bool FirstSolutionMode(const TChessProblem* problem)
{
    return problem && (problem->m_nSolveMode & 1) && !(problem->m_nSolveMode & 2);
}

// The interrupt state seen between two root moves: false ends the run.
bool MayGoOn(TChessboard& P)
{
    TChessProblem* problem = P.m_pProblem;
    TSearchData& sd = *SearchDataOf(P);
    for (;;) {
        if (PauseStateOf(sd) >= 2)
            return false;
        if (!problem || problem->m_nInterrupt.load(std::memory_order_relaxed) == 0)
            return true;
        if (InterruptAimsAtMe(P, 3))
            return false;
        if (InterruptAimsAtMe(P, 2)) {
            // A skip reaches the root only between moves: nothing to skip
            // here; the state before the skip comes back.
            if (!problem->SetInterrupt(problem->m_nSavedInterrupt, problem->m_nSavedInterruptSlot))
                return false;
            continue;
        }
        if (!InterruptAimsAtMe(P, 1))
            return true;
        platform::Sleep(100);  // paused
    }
}

// Takes the next root move for a thread at pass index j (under the root
// board's lock): the eligible move handed out least often, the first of
// equals. -1 when none is left for it.
int TakeRootMove(TRootBoard& root, uint8_t j, bool anyMove, uint8_t& handOuts, uint8_t& running)
{
    platform::TCriticalSectionLock lock(root.m_csRoot);
    int best = -1;
    for (size_t k = 0; k < root.m_RootMoves.size(); ++k) {
        if (root.m_RootMoveResult[k] >= 0 || root.m_RootMoveHandOuts[k] < j)
            continue;
        if (!anyMove && root.m_RootMoveRunning[k] != 0)
            continue;
        if (best < 0 || root.m_RootMoveHandOuts[k] < root.m_RootMoveHandOuts[best])
            best = static_cast<int>(k);
        if (root.m_RootMoveHandOuts[k] == 0)
            break;
    }
    if (best < 0)
        return -1;
    handOuts = root.m_RootMoveHandOuts[best]++;
    running = ++root.m_RootMoveRunning[best];
    if (root.m_RootMoveResult[best] == TABLE_NOT_HANDED_OUT)
        root.m_RootMoveResult[best] = TABLE_NO_VERDICT;
    return best;
}

void GiveBack(TRootBoard& root, int k)
{
    platform::TCriticalSectionLock lock(root.m_csRoot);
    --root.m_RootMoveHandOuts[k];
    --root.m_RootMoveRunning[k];
}

// A verdict stands once written: only a move still without one takes it.
void RecordVerdict(TRootBoard& root, int k, int8_t verdict)
{
    platform::TCriticalSectionLock lock(root.m_csRoot);
    if (root.m_RootMoveResult[k] < 0 && verdict >= 0)
        root.m_RootMoveResult[k] = verdict;
    if (root.m_RootMoveRunning[k] > 0)
        --root.m_RootMoveRunning[k];
}

// The final pass of this thread: the special heuristics are dropped, as the
// single-thread root drops them before its last pass. False when the thread
// is to end instead.
bool EnterFinalPass(TChessboard& P, bool stopBeforeFinalPass)
{
    TChessProblem* problem = P.m_pProblem;
    if (stopBeforeFinalPass && !(P.m_nHeuristics & (SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED)))
        return false;
    if (P.m_nHeuristics != 0) {
        if (problem && problem->m_TemporaryRegister)
            problem->m_TemporaryRegister->RemoveDoubtful(P.m_nHeuristics, P.m_nHeurParams);
        P.m_nHeuristics = 0;
        P.m_nHeurParams = ComputeHeuristicsCode(P);
    }
    P.m_nPass = 2;
    return SearchDataOf(P)->m_Node.m_bFinalPassSwitch != 0;
}

// The verdict of one root move searched by this thread, with the rule of
// the single-thread root: a refutation under special heuristics may hide a
// mate and stays open until the final pass.
int8_t SearchRootMove(TChessboard& P, const TMove& rootMove)
{
    TMove move = rootMove;
    TChessboard* c = CopyToNextPly(P);
    if (MakeWhiteMove(*c, &move) == MOVE_REFUSED)
        return NODE_NO_MATE;
    LogAnalysisMove(*c, move, true);
    const TMoveTestOutcome outcome =
        (P.m_nPass == 1 && c->m_nHeuristics != 0) ? TestRootMove(P, *c) : TMoveTestOutcome::Pass;
    if (outcome == TMoveTestOutcome::Reject)
        return TABLE_NO_VERDICT;
    const int8_t answer = FindMateBlackNode(*c);
    if (answer == NODE_MATE)
        return 1;
    if (P.m_nPass == 2 || (answer == NODE_NO_MATE && c->m_nHeuristics == 0))
        return 0;
    return TABLE_NO_VERDICT;
}

}  // namespace

TPreparedRunJob& CopyPositionForThread(TPreparedRunJob& job, const TChessboard& root)
{
    ReleasePositionOfThread(job);
    job.m_Solutions = TMoveList();
    job.m_nState.store(0);
    job.m_Error = nullptr;
    job.m_pBoard = new TChessboard;
    CopyChessboardForWorker(job.m_pBoard, &root);
    return job;
}

void ReleasePositionOfThread(TPreparedRunJob& job)
{
    if (!job.m_pBoard)
        return;
    ChessboardRelease(job.m_pBoard);
    delete job.m_pBoard;
    job.m_pBoard = nullptr;
}

uint8_t RunPreparedSearch(TPreparedRunJob* job)
{
    TChessboard& P = *job->m_pBoard;
    TRootBoard& root = *job->m_pRoot;
    TSearchData& sd = *SearchDataOf(P);
    TChessProblem* problem = P.m_pProblem;
    job->m_nState.store(RUN_RUNNING);
    sd.m_pRootBoard = &P;

    uint8_t j = 0;  // relaxation steps this thread made
    bool found = false;
    bool anyMoveOnce = true;
    for (;;) {
        // 1. Stops, pauses and skips between moves.
        if (!MayGoOn(P))
            break;
        // 2. A move.
        uint8_t handOuts = 0, running = 0;
        const bool anyMove = ANALYSE_SAME_MOVE_IN_TWO_THREADS && anyMoveOnce;
        anyMoveOnce = true;
        const int k = TakeRootMove(root, j, anyMove, handOuts, running);
        if (k < 0)
            break;
        // 3. Catch up to the pass the move is handed out at.
        bool retake = false, leave = false;
        while (j < handOuts) {
            ++j;
            if (P.m_nPass < 2) {
                if (!EnterFinalPass(P, job->m_bStopBeforeFinalPass)) {
                    leave = true;
                    break;
                }
            } else if (running > 1) {
                // No step left and another thread searches this move at
                // the same pass: look for a move nobody searches.
                GiveBack(root, k);
                retake = true;
                break;
            }
        }
        if (leave) {
            GiveBack(root, k);
            break;
        }
        if (retake) {
            anyMoveOnce = false;
            continue;
        }
        // 4. Search it.
        const TMove move = root.m_RootMoves[static_cast<size_t>(k)];
        sd.m_Node.m_CurrentRootMove = move;
        sd.m_PlyJobSlot[P.m_nMoves] = static_cast<uint8_t>(k);
        sd.m_PlyJobMove[P.m_nMoves] = static_cast<uint8_t>(k);
        const int8_t verdict = SearchRootMove(P, move);
        // A search cut short by a stop has no verdict.
        const bool cut = PauseStateOf(sd) >= 2 || (problem && problem->IsStopped(sd.m_nWorkerSlot));
        if (verdict == 1) {
            job->m_Solutions.Add(move);
            {
                platform::TCriticalSectionLock lock(root.m_csRoot);
                if (problem)
                    problem->StoreSnapshot(P);
                if (problem && !FirstSolutionMode(problem)) {
                    if (problem->GetStopRelaxOnFirstSolution())
                        problem->SetRelaxationStopped();
                    ReportRootSolution(problem, P, move);
                }
            }
            RecordVerdict(root, k, 1);
            found = true;
            if (FirstSolutionMode(problem))
                break;
        } else {
            RecordVerdict(root, k, cut ? TABLE_NO_VERDICT : verdict);
        }
        // 5. A stop this thread raised for its own slot (another thread had
        // proved the move) ends with the move: the interrupt state goes back
        // to running unless a stop of all workers came meanwhile.
        if (sd.m_bRaisedStop && problem) {
            platform::TSpinFlagLock lock(problem->m_bInterruptLock);
            if (!(problem->m_nInterrupt.load() == 3 && problem->m_nInterruptSlot.load() == -1) &&
                problem->m_nInterruptSlot.load() == sd.m_nWorkerSlot)
                problem->m_nInterrupt.store(0);
            sd.m_bRaisedStop = 0;
        }
        // 6. Progress.
        if (problem)
            problem->UpdateProgress();
    }
    job->m_nState.store(found ? RUN_FOUND : RUN_NOTHING);
    return found ? 1 : 0;
}

int PreparedRunThreadProc(TPreparedRunJob* job)
{
    try {
        RunPreparedSearch(job);
    } catch (...) {
        // The solve ends with this error once every thread has ended: a
        // failed search is no verdict.
        job->m_Error = std::current_exception();
        job->m_nState.store(RUN_FAILED);
    }
    ResetThreadTables(SearchDataOf(*job->m_pBoard));
    CloseMovesLogger(*SearchDataOf(*job->m_pBoard));
    if (TChessProblem* problem = job->m_pBoard->m_pProblem) {
        platform::TCriticalSectionLock lock(job->m_pRoot->m_csRoot);
        ++problem->m_nFinishedRootThreads;
    }
    return 1;
}

namespace {

// Owns the root threads' jobs and their position copies.
struct TRootJobs {
    std::vector<std::unique_ptr<TPreparedRunJob>> m_Jobs;
    std::vector<platform::TThread> m_Threads;

    TRootJobs() = default;
    TRootJobs(const TRootJobs&) = delete;  // owns the positions its threads search
    TRootJobs& operator=(const TRootJobs&) = delete;
    ~TRootJobs()
    {
        StopAll();
        for (platform::TThread& thread : m_Threads)
            thread.Join();
        for (auto& job : m_Jobs)
            ReleasePositionOfThread(*job);
    }
    void StopAll()
    {
        for (auto& job : m_Jobs)
            SetPauseState(*SearchDataOf(*job->m_pBoard), 2);
    }
    std::unique_ptr<TPreparedRunJob> MakeJob(TChessboard& P, TRootBoard& root, int slot, int threads,
                                             uint8_t stopBeforeFinalPass)
    {
        auto job = std::make_unique<TPreparedRunJob>();
        CopyPositionForThread(*job, P);
        job->m_pRoot = &root;
        job->m_nWorkerSlot = static_cast<uint64_t>(slot);
        job->m_bStopBeforeFinalPass = stopBeforeFinalPass;
        TSearchData& sd = *SearchDataOf(*job->m_pBoard);
        sd.m_pParentSearchData = SearchDataOf(P);  // a move log open there stays the root's
        sd.m_nWorkerSlot = static_cast<int16_t>(slot);
        sd.m_nThreadsPerLevel = static_cast<uint8_t>(threads);
        SetPauseState(sd, 0);
        sd.m_PlyMoveList[P.m_nMoves] = root.m_RootMoves.data();
        sd.m_PlyMoveCount[P.m_nMoves] = static_cast<uint8_t>(root.m_RootMoves.size());
        return job;
    }
};

}  // namespace

int8_t SolveMultithreaded(TChessboard& P, std::vector<TMove>& moves, std::vector<int8_t>& verdict, TMoveList* results,
                          uint8_t stopBeforeFinalPass, bool& stopRequested)
{
    stopRequested = false;
    TChessProblem* problem = P.m_pProblem;
    TRootBoard& root = *problem->RootBoard();
    const int threads = std::clamp<int>(root.m_nRootThreads, 1, MAX_ROOT_THREADS);

    // 1. The table: the moves still undecided, in their order.
    std::vector<size_t> index;
    {
        platform::TCriticalSectionLock lock(root.m_csRoot);
        root.m_RootMoves.clear();
        root.m_RootMoveResult.clear();
        root.m_RootMoveRunning.clear();
        root.m_RootMoveHandOuts.clear();
        for (size_t i = 0; i < moves.size(); ++i) {
            if (verdict[i] != -1)
                continue;
            index.push_back(i);
            root.m_RootMoves.push_back(moves[i]);
            root.m_RootMoveResult.push_back(TABLE_NOT_HANDED_OUT);
            root.m_RootMoveRunning.push_back(0);
            root.m_RootMoveHandOuts.push_back(0);
        }
        problem->m_nFinishedRootThreads = 0;
    }
    if (index.empty())
        return 0;
    // A thread more than there are moves would find nothing to take.
    const int started = std::min<int>(threads, static_cast<int>(index.size()));

    // 2. One thread per root thread; a thread the system refuses is left
    // out (the others take its moves), and with none at all the run goes
    // on this thread.
    TRootJobs jobs;
    const size_t stack = platform::SearchThreadStackBytes(P.m_nRootMoves);
    for (int i = 0; i < started; ++i) {
        std::unique_ptr<TPreparedRunJob> job = jobs.MakeJob(P, root, i, threads, stopBeforeFinalPass);
        TPreparedRunJob* raw = job.get();
        platform::TThread thread;
        if (!thread.Start([raw] { PreparedRunThreadProc(raw); }, stack)) {
            ReleasePositionOfThread(*raw);
            break;
        }
        jobs.m_Jobs.push_back(std::move(job));
        jobs.m_Threads.push_back(std::move(thread));
    }
    if (jobs.m_Threads.empty()) {
        jobs.m_Jobs.push_back(jobs.MakeJob(P, root, 0, 1, stopBeforeFinalPass));
        problem->m_nThreadsUsed.store(1);
        PreparedRunThreadProc(jobs.m_Jobs[0].get());
    } else {
        problem->m_nThreadsUsed.store(static_cast<uint8_t>(jobs.m_Threads.size()));
    }

    // 3. Wait. The first key in first-solution mode, or a failed thread,
    // ends the others.
    for (;;) {
        bool allEnded = true, stop = false;
        for (size_t i = 0; i < jobs.m_Jobs.size(); ++i) {
            const int32_t state = jobs.m_Jobs[i]->m_nState.load();
            if (i < jobs.m_Threads.size() && !jobs.m_Threads[i].HasEnded())
                allEnded = false;
            if (state == RUN_FAILED || (state == RUN_FOUND && FirstSolutionMode(problem)))
                stop = true;
        }
        if (allEnded)
            break;
        if (stop)
            jobs.StopAll();
        platform::Sleep(5);
    }
    for (platform::TThread& thread : jobs.m_Threads)
        thread.Join();

    // 4. The first error ends the solve.
    for (auto& job : jobs.m_Jobs)
        if (job->m_nState.load() == RUN_FAILED && job->m_Error)
            std::rethrow_exception(job->m_Error);

    // 5. Verdicts and keys.
    for (size_t k = 0; k < index.size(); ++k)
        verdict[index[k]] = root.m_RootMoveResult[k] >= 0 ? root.m_RootMoveResult[k] : -1;
    int8_t result = 0;
    for (auto& job : jobs.m_Jobs) {
        for (const TMove& key : job->m_Solutions.m_Moves) {
            result = 1;
            if (results && !results->Contains(key.m_nFrom, key.m_nTo, key.m_nPromotion))
                results->Add(key);
            if (FirstSolutionMode(problem))
                break;
        }
        if (result && FirstSolutionMode(problem)) {
            // Only the key of the first thread that proved one stands.
            stopRequested = true;
            break;
        }
    }
    if (result && RootStopRuleHolds(problem, results))
        stopRequested = true;
    return result;
}
