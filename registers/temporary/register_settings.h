// What the register code reads of the application and of the problem
// object. The application shell fills the settings from options.ini and
// installs the problem hooks; until then the defaults below hold.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "board/chessboard.h"

struct TChessProblem;
class TAggregatedTemporaryChessboardRegister;

// Options of section "chess" and shell state that the registers read.
struct TRegisterSettings {
    std::atomic<uint64_t> m_nTempRegBudgetMB{384};  // total memory MB x "MaxMemRatioForTempReg" / 100
    std::atomic<int> m_nMaxMemRatioForTempReg{20};
    std::atomic<int> m_nMaxMemRatioForPrecalculatedData{20};
    std::atomic<bool> m_bCheckTempRegCoherency{true};
    std::atomic<int> m_nAutoSaveMinutes{240};
    std::atomic<int> m_nAutoSaveMB{256};
    std::atomic<int> m_nLogToFileTmpRegLoad{0};
    std::atomic<int> m_nRegisterInfoLog{0};
    std::atomic<int> m_nClearRegisterOnStartSolving{0};
    std::atomic<int> m_nSaveDialogLimitMB{32};  // the save dialog's size limit
    std::atomic<int> m_nLanguageId{1};        // 0 Polish, 1 English, 2 Ukrainian
    std::atomic<bool> m_bProgramClosing{false};
    std::atomic<void*> m_hMainWindow{nullptr};
    std::string m_WorkingDirectory = ".";     // where the logs and the solved-problems folder lie
};

TRegisterSettings& RegisterSettings();

// The problem fields the registers read and write, reached through hooks so
// that the register code needs no definition of the problem object.
struct TRegisterProblemView {
    bool m_bBeingSolved = false;
    uint64_t m_nSolveStartTick = 0;         // when the running solve started (register clock; 0 unknown)
    bool m_bThorough = false;               // quick mode off
    uint16_t m_nStipulationPlies = 0;       // 2n - 1 for a mate in n
    uint16_t m_nStartRootPlies = 0;         // plies at the root of the start position
    const uint8_t* m_pCurrentSquares = nullptr;  // the problem's current position
    uint16_t m_nCurrentRootPlies = 0;       // plies at the root of the current position
    std::wstring m_Description;
    int8_t m_nHybridPhase = 0;              // 0 none, 1 heuristic phase, 2 brute-force phase
    bool m_bBruteForce = false;
    bool m_bAllSolutionsBit = false;
};

struct TRegisterProblemHooks {
    // Fills the view of the problem; false when nothing can be told.
    bool (*m_pDescribe)(const TChessProblem* problem, TRegisterProblemView& view) = nullptr;
    // True when the problem's interrupt state is a stop (3) aimed at all workers.
    bool (*m_pStopsAllWorkers)(const TChessProblem* problem) = nullptr;
    // When the problem's register was last auto-saved (register clock; 0 never).
    uint64_t (*m_pGetLastAutoSaveTick)(const TChessProblem* problem) = nullptr;
    void (*m_pSetLastAutoSaveTick)(TChessProblem* problem, uint64_t tick) = nullptr;
    // Marks that the solved-problems data of the problem are still to be read.
    void (*m_pMarkSolvedDataPending)(TChessProblem* problem) = nullptr;
    // The problem's temporary register.
    TAggregatedTemporaryChessboardRegister* (*m_pTemporaryRegisterOf)(TChessProblem* problem) = nullptr;
};

TRegisterProblemHooks& RegisterProblemHooks();

bool DescribeProblem(const TChessProblem* problem, TRegisterProblemView& view);
bool ProblemStopsAllWorkers(const TChessProblem* problem);

// The millisecond clock the registers use; tests may replace it.
using TRegisterClock = uint64_t (*)();
TRegisterClock SetRegisterClock(TRegisterClock clock);
uint64_t RegisterTickCount64();

// FEN piece placement of 64 squares (rank 8 first); a byte that is no piece
// code shows as "e" or "E" by its colour bits.
std::string PlacementFen(const uint8_t squares[64]);
