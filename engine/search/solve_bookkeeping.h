// The services a solve runs around its search: the all-solutions slots, the
// progress thread with the time limit and the console progress line, the
// online lookup and its bounded wait, the built-in sort indications, the
// checks against a problem's stored answers and the regression lines.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "problem/chess_problem.h"
#include "problem/options.h"

// ---- All-solutions slots ---------------------------------------------------
// A slot of the pool and the flag that says a solve holds it.
struct TAllSolutionsPoolEntry {
    TAllSolutionsSlot m_Slot;
    std::atomic<uint8_t> m_bTaken{0};
};

constexpr int ALL_SOLUTIONS_SLOTS = 4;

// Process-wide, zero at start: four slots and the count of taken ones.
struct TAllSolutionsSlotPool {
    TAllSolutionsPoolEntry m_Entries[ALL_SOLUTIONS_SLOTS];
    std::atomic<uint64_t> m_nTaken{0};
};
TAllSolutionsSlotPool& AllSolutionsSlotPool();

// One pass's hold on a slot; the destructor gives the slot back.
struct TAllSolutionsSlotGuard {
    TAllSolutionsSlotPool* m_pPool = nullptr;
    TAllSolutionsPoolEntry* m_pEntry = nullptr;          // null when none is held
    TAllSolutionsSlot** m_ppProblemSlot = nullptr;        // the problem's slot pointer

    TAllSolutionsSlotGuard() = default;
    ~TAllSolutionsSlotGuard();
    TAllSolutionsSlotGuard(const TAllSolutionsSlotGuard&) = delete;  // owns the slot it holds
    TAllSolutionsSlotGuard& operator=(const TAllSolutionsSlotGuard&) = delete;
};

// Takes a free slot into the guard and the problem's pointer, or leaves both
// null when all four are held.
void AcquireAllSolutionsSlot(TAllSolutionsSlotGuard& guard, TAllSolutionsSlot** problemSlot);
void ReleaseAllSolutionsSlot(TAllSolutionsSlotGuard& guard);
// The move is among the written entries of the slot.
bool AllSolutionsSlotContains(const TAllSolutionsSlot* slot, const TMove& move);

// ---- Progress thread and time limit ---------------------------------------
// Process-wide values of the progress thread (the window writes the limit).
constexpr uint32_t NO_TIME_LIMIT = 0xFFFFFFFF;
extern std::atomic<uint32_t> g_nSolveTimeLimitSeconds;   // NO_TIME_LIMIT: none
extern std::atomic<uint64_t> g_nTimeLimitExtraMs;        // heuristics dialog time
extern std::atomic<uint32_t> g_nSolvingProblemNumber;    // shown by the progress line
extern std::atomic<uint8_t> g_bMirroredPassRunning;
extern std::atomic<int32_t> g_nProgressSeconds;

// The stop signal of one progress thread: its stop flag and the condition
// variable that wakes it, with the mutex both sides take, so that a stop is
// never missed between the thread's test and its wait.
struct TProgressSignal {
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    uint8_t m_bStop = 0;  // guarded by m_Mutex
};

// Thread procedure: enforces the time limit (stop all workers, set
// *timedOut and the problem's stopped flag) and, without a window, writes
// "%d%s... %d sec(s)...     \r" to stderr once a second.
void SolveProgressThread(TChessboard* startPosition, TProgressSignal* signal, bool hasWindow, uint8_t* timedOut);

// ---- Online lookup ----------------------------------------------------------
// The lookup gate and its counters: online/lichess_cache.h.

using TOnlineLookupCallback = void (*)(const std::string& queryText);
// 0 no lookup started, 1 a lookup thread was started, 255 gave up because
// earlier lookups stayed in flight.
uint8_t StartOnlineTablebaseLookup(TChessboard& position, TOnlineLookupCallback callback);
void OnlineLookupDoneCallback(const std::string& queryText);
// The lookup step of a solve: enqueue, start, wait at most 1500 ms.
// Answers the milliseconds spent (not solving time).
uint64_t RunOnlineLookupForSolve(TChessProblem& problem, TChessboard& start);
// Removes every wait-list entry of the problem (a problem going away must
// not stay in the list).
void ForgetOnlineLookups(TChessProblem& problem);

// ---- Built-in sort indications --------------------------------------------
// Applies the built-in main lines and sort indications of a known
// composition; answers the number of main lines read.
int ApplyPredefinedSortIndications(TChessProblem& problem);

// ---- Checks against stored answers ----------------------------------------
// Empty, or "ExpectedSortWhiteMoves failed: move " + 1-based index of the
// first marked move (whose mark is taken off).
std::string CheckExpectedSortWhiteMoves(TChessProblem& problem);
bool AreSameMoveSets(const TMoveList& found, const TMoveList& expected);
// The answer check of a solve (expected answers, else the main variant's
// first move); mainKey is that move or null.
bool SolveMatchesAnswers(const TChessProblem& problem, const TMoveList& found, const TMove* mainKey);

// ---- Regression lines -------------------------------------------------------
// Appends the text to RegressionTest.log (in the working directory);
// nothing when the file cannot be opened.
void WriteRegressionLog(TChessProblem& problem, const std::string& text);
// Moves written one after the other with ", " between, each with the piece
// on its from square of start and its capture mark.
std::string SolutionsText(const TChessboard& start, const TMoveList& moves);
// A line break, then "i. move\n" for every move.
std::string MoveListLine(const TChessboard& start, const TMoveList& moves);
// The result line of one solve. mirroredSuffix: " M0" or " M1".
std::string RegressionResultLine(TChessProblem& problem, const TMoveList& solutions, const TMove* mainKey,
                                 const char* mirroredSuffix, long long milliseconds);
