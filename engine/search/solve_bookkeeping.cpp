#include "engine/search/solve_bookkeeping.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <array>
#include <deque>
#include <mutex>

#include "board/notation.h"
#include "engine/runtime/progress.h"
#include "engine/white/tablebase_filters.h"
#include "online/lichess_cache.h"
#include "platform/sync.h"
#include "problem/fen.h"
#include "problem/variants.h"

std::atomic<uint32_t> g_nSolveTimeLimitSeconds{NO_TIME_LIMIT};
std::atomic<uint64_t> g_nTimeLimitExtraMs{0};
std::atomic<uint32_t> g_nSolvingProblemNumber{0};
std::atomic<uint8_t> g_bMirroredPassRunning{0};
std::atomic<int32_t> g_nProgressSeconds{0};


namespace {

TAllSolutionsSlotPool g_AllSolutionsSlotPool;

// Problems waiting for an online answer; guarded by g_OnlineWaitMutex.
std::mutex g_OnlineWaitMutex;
std::deque<TChessProblem*> g_OnlineWaitList;

bool TimeLimitPassed(uint64_t start)
{
    const uint32_t limit = g_nSolveTimeLimitSeconds.load();
    if (limit == NO_TIME_LIMIT)
        return false;
    const uint64_t allowed = static_cast<uint64_t>(limit) * 1000 + g_nTimeLimitExtraMs.load();
    return platform::GetTickCount64() - start > allowed;
}

// A pause of every worker holds the clock of the limit too.
bool PausedForAll(TChessProblem* problem)
{
    return problem && problem->m_nInterrupt.load() == 1 && problem->m_nInterruptSlot.load() == -1;
}

// The piece placement of a FEN or of a query text (up to its first '_').
std::string PlacementKey(const std::string& text, char separator)
{
    const size_t end = text.find(separator);
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string MoveText(const TChessboard& start, const TMove& move)
{
    const uint8_t piece = start.m_Squares[move.m_nFrom];
    const bool capture = IsBlackPiece(start.m_Squares[move.m_nTo]) ||
                         (piece == WP && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo));
    return MoveNotationString(move, piece, capture);
}

}  // namespace

// ---- All-solutions slots ---------------------------------------------------

TAllSolutionsSlotPool& AllSolutionsSlotPool()
{
    return g_AllSolutionsSlotPool;
}

TAllSolutionsSlotGuard::~TAllSolutionsSlotGuard()
{
    ReleaseAllSolutionsSlot(*this);
}

void AcquireAllSolutionsSlot(TAllSolutionsSlotGuard& guard, TAllSolutionsSlot** problemSlot)
{
    TAllSolutionsSlotPool& pool = g_AllSolutionsSlotPool;
    guard.m_pPool = &pool;
    guard.m_ppProblemSlot = problemSlot;
    for (;;) {
        if (pool.m_nTaken.load() >= ALL_SOLUTIONS_SLOTS) {
            guard.m_pEntry = nullptr;
            if (problemSlot)
                *problemSlot = nullptr;
            return;
        }
        for (TAllSolutionsPoolEntry& entry : pool.m_Entries) {
            if (entry.m_bTaken.exchange(1) != 0)
                continue;
            entry.m_Slot.m_nWritten.exchange(0);
            entry.m_Slot.m_nReserved.exchange(0);
            ++pool.m_nTaken;
            guard.m_pEntry = &entry;
            if (problemSlot)
                *problemSlot = &entry.m_Slot;
            return;
        }
        // A slot is being given back right now; read the count again.
        platform::Sleep(0);
    }
}

void ReleaseAllSolutionsSlot(TAllSolutionsSlotGuard& guard)
{
    if (!guard.m_pEntry)
        return;
    if (guard.m_ppProblemSlot)
        *guard.m_ppProblemSlot = nullptr;
    guard.m_pEntry->m_bTaken.exchange(0);
    --guard.m_pPool->m_nTaken;
    guard.m_pEntry = nullptr;
}

bool AllSolutionsSlotContains(const TAllSolutionsSlot* slot, const TMove& move)
{
    if (!slot)
        return false;
    const int written = slot->m_nWritten.load();
    for (int i = 0; i < written; ++i)
        if (SameMove(slot->m_Moves[i], move))
            return true;
    return false;
}

// ---- Progress thread ---------------------------------------------------------

void SolveProgressThread(TChessboard* startPosition, TProgressSignal* signal, bool hasWindow, uint8_t* timedOut)
{
    TChessProblem* problem = startPosition ? startPosition->m_pProblem : nullptr;
    if (timedOut)
        *timedOut = 0;
    const uint64_t start = platform::GetTickCount64();
    bool lastWaitTimedOut = true;  // a thread that never waited counts as timed out
    std::unique_lock<std::mutex> lock(signal->m_Mutex);
    for (;;) {
        if (TimeLimitPassed(start) && !PausedForAll(problem))
            break;
        if (signal->m_bStop)
            break;
        lastWaitTimedOut = !signal->m_Wake.wait_for(lock, std::chrono::seconds(1), [&] { return signal->m_bStop != 0; });
        if (!hasWindow && lastWaitTimedOut && !signal->m_bStop) {
            const int seconds = ++g_nProgressSeconds;
            std::fprintf(stderr, "%d%s... %d sec(s)...     \r", static_cast<int>(g_nSolvingProblemNumber.load()),
                         g_bMirroredPassRunning.load() ? "(m)" : "", seconds);
            std::fflush(stderr);
        }
    }
    if (TimeLimitPassed(start) && lastWaitTimedOut) {
        if (timedOut)
            *timedOut = 1;
        if (problem) {
            problem->m_bStoppedByTimeLimit = 1;
            problem->RequestStop();
        }
    }
}

// ---- Online lookup -------------------------------------------------------------

uint8_t StartOnlineTablebaseLookup(TChessboard& position, TOnlineLookupCallback callback)
{
    const uint8_t entered = EnterOnlineTablebaseLookup(position);
    if (entered != 1)
        return entered;
    const TChessProblem* problem = position.m_pProblem;
    // The thread gets copies: the position text and the squares that name
    // the cache file, so that nothing it reads can go away under it.
    const std::string text = LichessPositionText(position, 64);  // queries carry move number 64
    std::array<uint8_t, 64> startSquares;
    const TChessboard& start = problem && problem->m_pStartBoard ? *problem->m_pStartBoard : position;
    std::copy(std::begin(start.m_Squares), std::end(start.m_Squares), startSquares.begin());
    StartLichessLookupThread(text, startSquares, [callback](const std::string& queryText, int) {
        if (callback)
            callback(queryText);
    });
    return 1;
}

void OnlineLookupDoneCallback(const std::string& queryText)
{
    const std::string key = PlacementKey(queryText, '_');
    std::lock_guard<std::mutex> lock(g_OnlineWaitMutex);
    for (auto it = g_OnlineWaitList.begin(); it != g_OnlineWaitList.end(); ++it) {
        TChessProblem* problem = *it;
        const std::string fen = PositionToFenString(*problem->m_pStartBoard, false);
        if (fen.compare(0, key.size(), key) != 0)
            continue;
        --problem->m_nPendingOnlineLookups;
        g_OnlineWaitList.erase(it);
        return;
    }
}

void ForgetOnlineLookups(TChessProblem& problem)
{
    std::lock_guard<std::mutex> lock(g_OnlineWaitMutex);
    for (auto it = g_OnlineWaitList.begin(); it != g_OnlineWaitList.end();) {
        if (*it == &problem) {
            --problem.m_nPendingOnlineLookups;
            it = g_OnlineWaitList.erase(it);
        } else {
            ++it;
        }
    }
}

bool TChessProblem::WaitForOnlineLookups(uint32_t maxMilliseconds, int16_t threshold)
{
    uint32_t waited = 0;
    while (m_nPendingOnlineLookups.load() > threshold && waited < maxMilliseconds) {
        platform::Sleep(100);
        waited += 100;
    }
    return m_nPendingOnlineLookups.load() == 0;
}

uint64_t RunOnlineLookupForSolve(TChessProblem& problem, TChessboard& start)
{
    LoadLichessCache(nullptr, start, true);
    const uint64_t t = platform::GetTickCount64();
    int16_t threshold;
    {
        std::lock_guard<std::mutex> lock(g_OnlineWaitMutex);
        g_OnlineWaitList.push_back(&problem);
        threshold = problem.m_nPendingOnlineLookups.fetch_add(1);
    }
    const uint8_t started = StartOnlineTablebaseLookup(start, OnlineLookupDoneCallback);
    if (started == 1)
        problem.WaitForOnlineLookups(1500, threshold);
    // An entry left behind would outlive the problem: no lookup runs that
    // could take it out, or the one that runs answers after the solve has
    // stopped waiting (its late answer then finds no entry).
    ForgetOnlineLookups(problem);
    return platform::GetTickCount64() - t;
}

// ---- Built-in sort indications ----------------------------------------------

int ApplyPredefinedSortIndications(TChessProblem& /*problem*/)
{
    // The built-in main lines and sort indications of known compositions
    // are not part of the program yet: nothing is applied.
    return 0;
}

// ---- Checks against stored answers ----------------------------------------

std::string CheckExpectedSortWhiteMoves(TChessProblem& problem)
{
    std::vector<TMove>& moves = problem.m_ExpectedSortWhiteMoves.m_Moves;
    for (size_t i = 0; i < moves.size(); ++i) {
        TMove& m = moves[i];
        if (m.m_nFrom < 64 && m.m_nTo < 64)
            continue;
        if (m.m_nFrom >= 64)
            m.m_nFrom = static_cast<uint8_t>(m.m_nFrom - 64);
        if (m.m_nTo >= 64)
            m.m_nTo = static_cast<uint8_t>(m.m_nTo - 64);
        return "ExpectedSortWhiteMoves failed: move " + std::to_string(i + 1);
    }
    return std::string();
}

bool AreSameMoveSets(const TMoveList& found, const TMoveList& expected)
{
    if (found.Size() != expected.Size())
        return false;
    for (const TMove& f : found.m_Moves) {
        bool present = false;
        for (const TMove& e : expected.m_Moves)
            present = present || SameMove(f, e);
        if (!present)
            return false;
    }
    return true;
}

bool SolveMatchesAnswers(const TChessProblem& problem, const TMoveList& found, const TMove* mainKey)
{
    if (problem.m_nOptionFlags & OPT_EXPECTED_ANSWER)
        return AreSameMoveSets(found, problem.m_ExpectedAnswer);
    if (!mainKey)
        return true;
    return found.Size() == 1 && IsSameMove(found.m_Moves[0], *mainKey);
}

// ---- Regression lines -------------------------------------------------------

void WriteRegressionLog(TChessProblem& /*problem*/, const std::string& text)
{
    std::FILE* file = std::fopen("RegressionTest.log", "a");
    if (!file)
        return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

std::string SolutionsText(const TChessboard& start, const TMoveList& moves)
{
    std::string text;
    for (const TMove& m : moves.m_Moves) {
        if (!text.empty())
            text += ", ";
        text += MoveText(start, m);
    }
    return text;
}

std::string MoveListLine(const TChessboard& start, const TMoveList& moves)
{
    std::string text = "\n";
    int number = 1;
    for (const TMove& m : moves.m_Moves)
        text += std::to_string(number++) + ". " + MoveText(start, m) + "\n";
    return text;
}

std::string RegressionResultLine(TChessProblem& problem, const TMoveList& solutions, const TMove* mainKey,
                                 const char* mirroredSuffix, long long milliseconds)
{
    // The threads that really ran at the root, not the ones asked for.
    const uint8_t used = problem.m_nThreadsUsed.load();
    const std::string mode = ThreadModeText(problem.m_nSolveMode, used ? used : problem.m_nThreads,
                                            used ? problem.m_nLevelsUsed.load() : problem.m_nMultithreadingLevels);
    const int number = static_cast<int>(problem.m_nNumber);
    const TChessboard& start = *problem.m_pStartBoard;
    char head[256];
    if (problem.m_nOptionFlags & OPT_EXPECTED_SORT_WHITE_MOVES) {
        const std::string message = CheckExpectedSortWhiteMoves(problem);
        if (!message.empty()) {
            std::snprintf(head, sizeof head, "[%s] Test #%d%s failed: %s\n", mode.c_str(), number, mirroredSuffix,
                          message.c_str());
            return head;
        }
    }
    if (problem.m_nOptionFlags & OPT_EXPECTED_SORT_WHITE_MOVES_ONLY) {
        std::snprintf(head, sizeof head, "[%s] Test #%d%s ok (%lld msec) - ExpectedSortWhiteMovesOnly.\n",
                      mode.c_str(), number, mirroredSuffix, milliseconds);
        return head;
    }
    if ((problem.m_nOptionFlags & OPT_EXPECTED_ANSWER) || mainKey) {
        if (SolveMatchesAnswers(problem, solutions, mainKey)) {
            std::snprintf(head, sizeof head, "[%s] Test #%d%s ok (%lld msec).\n", mode.c_str(), number,
                          mirroredSuffix, milliseconds);
            return head;
        }
        std::snprintf(head, sizeof head, "[%s] Test #%d%s failed:\n\tfound:\n", mode.c_str(), number, mirroredSuffix);
        return head + MoveListLine(start, solutions) + "\tshould be:\n" + MoveListLine(start, problem.m_ExpectedAnswer);
    }
    const std::string found = solutions.Size() ? SolutionsText(start, solutions) : "No solution";
    std::snprintf(head, sizeof head, "[%s] Prob.#%d%s ", mode.c_str(), number, mirroredSuffix);
    char tail[64];
    std::snprintf(tail, sizeof tail, " (%lld msec).\n", milliseconds);
    return head + found + tail;
}
