// The single entry through which every solve of a problem's start position
// runs, and the wrapper that runs the hybrid and the brute-force modes as
// fixed settings of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/small_sets.h"

struct TChessProblem;

// What the solved-problems database held, when the answer came from it (the
// caller tests the date for non-zero).
struct TSolvedDbInfo {
    uint32_t date;        // yyyymmdd
    uint32_t time;        // hhmmss
    uint32_t formatWord;  // 993 in the records this program writes
    uint32_t durationMs;
};

// Fixed settings of the two special modes; the problem points at one while
// the corresponding solve runs (the problem reads it as bytes: four signed
// bytes, the thread request at byte 8).
//   0 m_bClearTemporaryRegister, 1 m_bThorough, 2 m_cLevels,
//   3 m_cSchedulerLevels, 8-15 m_nRootThreads, 16 m_bNoSpecialHeuristics,
//   18-19 m_shQuickerMateMoves
struct TBruteForceControl {
    uint8_t m_bClearTemporaryRegister;
    int8_t m_bThorough;
    int8_t m_cLevels;
    int8_t m_cSchedulerLevels;
    int64_t m_nRootThreads;        // INT64_MAX: from the processor count
    int8_t m_bNoSpecialHeuristics;
    int16_t m_shQuickerMateMoves;
};
static_assert(offsetof(TBruteForceControl, m_nRootThreads) == 8);
static_assert(offsetof(TBruteForceControl, m_bNoSpecialHeuristics) == 16);
static_assert(offsetof(TBruteForceControl, m_shQuickerMateMoves) == 18);
static_assert(sizeof(TBruteForceControl) == 24);

// RestartSolveClock of the window: restarts the problem's seconds clock and
// answers whether the regression test still runs.
using TRegressionCallback = uint8_t (*)(uint32_t problemNumber);

// Solves the problem's start position; answers the solutions of the first
// pass in the order found (empty when none or refused). window is the UI
// layer's handle of the main window, null for the console. Throws the
// ChessException of an invalid start position, and whatever ends the root
// search abnormally (the search is stopped first; no result is recorded).
TMoveList SolveProblem(TChessProblem* problem, void* window, uint64_t* elapsed, uint8_t useSolvedDb,
                       TSolvedDbInfo* dbInfo, uint64_t* questionTime, uint32_t requiredHeuristics,
                       uint8_t regressionRun, TRegressionCallback regressionCallback, uint8_t* timedOut);

// The hybrid and brute-force modes on the current solving problem.
TMoveList SolveProblemWrapper(uint64_t* elapsed, TSolvedDbInfo* dbInfo, uint8_t regressionRun);

// ---- Process-wide state of the solves (the window writes most of it) -------
struct TSolveSwitches {
    std::atomic<uint8_t> m_bSkipAutoSaveBackupOnce{0};
    std::atomic<uint8_t> m_bAcceptThreadCountOnce{0};
    std::atomic<uint8_t> m_bAskHeuristicsOnce{0};
    std::atomic<uint8_t> m_bMirrorTest{0};         // no command switches it on
    std::atomic<uint8_t> m_nSolveMode{0};          // 0 normal, 1 brute force, 2 hybrid
    std::atomic<uint8_t> m_bUseSolvedDatabase{1};
    std::atomic<uint8_t> m_bRegressionRun{0};
    std::atomic<uint64_t> m_nQuestionTimeMs{0};
    uint8_t m_bTimedOut = 0;                       // written by the progress thread
    std::atomic<TChessProblem*> m_pSolvingProblem{nullptr};
    std::atomic<void*> m_hMainWindow{nullptr};
    std::atomic<int16_t> m_nShownWorkerSlot{-1};
    std::atomic<uint64_t> m_nPrecalculatedDataMemoryBudget{0};
};
TSolveSwitches& SolveSwitches();

// Services of the window the solve calls; without a window the defaults
// below hold (no clock, the problem's state reset).
struct TSolveWindowServices {
    TRegressionCallback m_pfnRestartSolveClock = nullptr;  // default answers the regression flag
    void (*m_pfnResetDisplayForProblem)(uint32_t problemNumber) = nullptr;
};
TSolveWindowServices& SolveWindowServices();
uint8_t RestartSolveClock(uint32_t problemNumber);
