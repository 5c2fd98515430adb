// One chess problem with everything a solve of it needs and leaves behind:
// type, number, stipulation, positions, options, answers, variants, tags,
// sort indications, solve settings, callbacks, interrupt state and counters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "platform/sync.h"
#include "problem/problem_registers.h"
#include "problem/sort_indications.h"
#include "problem/variants.h"

// Option bits of m_nOptionFlags.
enum : uint32_t {
    OPT_NOMIRROR = 0x1,
    OPT_ALLSOLUTIONS = 0x2,
    OPT_EXPECTED_ANSWER = 0x4,
    OPT_STOPONDUAL = 0x8,
    OPT_STOPON3SOL = 0x10,
    OPT_USEMAINVARIANTASSORTINDICATIONS = 0x20,
    OPT_NOGLOBREG = 0x40,
    OPT_SAFEMODE = 0x80,
    OPT_MIRRORONLY = 0x100,
    OPT_EXPECTED_SORT_WHITE_MOVES = 0x200,
    OPT_EXPECTED_SORT_WHITE_MOVES_ONLY = 0x400,
    OPT_GUICHECKBESTDEFENCE = 0x800,
    OPT_GUICHECK = 0x1000,
    OPT_REQUIRESSYZYGY = 0x2000,
    OPT_ALLSOLUTIONSREQUIRESSYZYGY = 0x4000,
    OPT_STOPON4SOL = 0x8000,
    OPT_HYBRIDBRUTEFORCE = 0x10000,
    OPT_BRUTEFORCE = 0x20000,
    // Bits of their own, so that a save keeps the words apart: a problem
    // that asks for predefined settings does not also stop at four keys,
    // and GUICHECKBESTDEFENCEANDAUX (which also sets OPT_GUICHECK) is written
    // back under its own name.
    OPT_USEPREDEFINEDSETTINGS = 0x40000,
    OPT_GUICHECKBESTDEFENCEANDAUX = 0x80000,
};

// m_nThreadsOption without a THREADS option.
constexpr uint8_t THREADS_OPTION_UNSET = 255;

// The start record of a root that runs on several threads, with the table
// of root moves its threads take their work from.
struct TRootBoard : TChessboard {
    int16_t m_nProcessors;
    int16_t m_nRootThreads;
    // The root-move table; guarded by m_csRoot. Per move: the verdict (-2
    // not handed out, other negative no verdict yet, 0 refuted, 1 a key),
    // how many threads search it now and how often it was handed out.
    std::vector<TMove> m_RootMoves;
    std::vector<int8_t> m_RootMoveResult;
    std::vector<uint8_t> m_RootMoveRunning;
    std::vector<uint8_t> m_RootMoveHandOuts;
    platform::TCriticalSection m_csRoot{64000};
    uint32_t m_nPreviousRootThreads;

    TRootBoard(int16_t rootThreads, int16_t processors);
};

// The heuristic state of a root position, so that a later search of it
// starts with the same settings.
struct TBoardSnapshot {
    uint8_t m_Squares[64]{};
    int8_t m_nKind = 0;   // 0 empty, 1 from the start position, -1 from the current one
    uint32_t m_nHeuristics = 0;
    uint32_t m_nHeurParams = 0;
    uint8_t m_bSafeMode = 0;
    int16_t m_nQuickerMateDepthLimit = -1;
    uint8_t m_nKeySquare = 255;
    int16_t m_nKeyDiagonal = -1;
    uint8_t m_nBlockedFigures = 0;
    uint8_t m_BlockedSquares[8]{};
    uint8_t m_BlockedSquares2[8]{};
    uint8_t FindForcedMateLevel = 0;
    int8_t VerifyHeuristics = 0;
    uint8_t m_bCustomHeuristics = 0;
    uint8_t m_bPreliminaryPass = 0;
    uint32_t m_nSavedHeuristics = 0;
    uint8_t m_nKeyWhiteFigureSquare = 255;
    uint8_t m_bKeyFigureOnLine = 0;
    uint8_t m_nKeySquareOfData = 255;
};

// A slot of the table of all-solutions solves.
struct TAllSolutionsSlot {
    std::atomic<uint8_t> m_nReserved{0};
    std::atomic<uint8_t> m_nWritten{0};
    TMove m_Moves[256];
};

// The move-pair map of the heuristics dialog: a first move and the squares
// listed with it.
struct TMoveLess {
    bool operator()(const TMove& a, const TMove& b) const
    {
        if (a.m_nFrom != b.m_nFrom)
            return a.m_nFrom < b.m_nFrom;
        if (a.m_nTo != b.m_nTo)
            return a.m_nTo < b.m_nTo;
        return a.PromotionKind() < b.PromotionKind();
    }
};
struct TMovePairs {
    std::map<TMove, std::vector<uint8_t>, TMoveLess> m_mPairs;
};

using TSquares64 = std::array<uint8_t, 64>;
class TPositionAnalysisCache;  // engine

typedef void (*TSolutionFoundCallback)(uint32_t move, const char* text, uint32_t problem, int flag);
typedef int (*TQuestionCallback)(const wchar_t* text, const wchar_t* caption);
typedef void (*TStartRecordChangedCallback)(struct TChessProblem* problem, int threads);

struct TChessProblem {
    // Identity and stipulation
    uint8_t m_nType = 1;
    uint32_t m_nNumber = 0;
    uint16_t m_nStipulationPlies = 3;
    // Positions and threads
    TChessboard* m_pStartBoard = nullptr;
    TChessboard* m_pCurrentBoard = nullptr;
    uint8_t m_nRootThreads = 1;
    uint8_t m_nMultithreadingLevels = 0;
    uint8_t m_nThreads = 1;
    uint8_t m_nFinishedRootThreads = 0;  // guarded by the root board's m_csRoot
    // Threads the last root search really ran at the root (the result line
    // shows them; 0 before any search).
    std::atomic<uint8_t> m_nThreadsUsed{0};
    // The deepest multithreading level the last search really opened (0 or 1: none).
    std::atomic<uint8_t> m_nLevelsUsed{0};
    // Options and expected answers
    TMoveList m_ExpectedAnswer;
    TMoveList m_ExpectedSortWhiteMoves;
    uint8_t m_bMirrored = 0;
    uint8_t m_bMirrorIteration = 0;
    uint8_t m_bSolvedDatabasePending = 0;
    uint32_t m_nOptionFlags = 0;
    uint8_t m_nThreadsOption = THREADS_OPTION_UNSET;  // 0..254; read as unsigned so counts above 127 work
    int8_t m_nLevelsOption = -1;
    int16_t m_nSchedulerLevelsOption = -1;
    int16_t m_nLichessLevelsOption = -1;
    int32_t m_nGlobRegMB = -1;
    uint8_t m_bStopRelaxOnFirstSolution = 0;
    std::wstring m_sDescription;
    // Solve request and run state
    uint8_t m_nRequestedSolveMode = 0;
    uint8_t m_nRequestedThreads = 0;
    uint8_t m_bRelaxationStopped = 0;
    // Set when the white candidates of the first pass are to be chosen as
    // those of a later, less restricted pass; never cleared by a pass.
    uint8_t m_bFirstPassAsLater = 0;
    std::vector<TMove> m_vAnalysedMoves;
    std::vector<bool> m_vAnalysedMoveFlags;
    std::map<TMove, int, TMoveLess> m_mMoveResults;
    int16_t m_nGuiCheckDepth = 0;
    uint32_t m_nCreatedTicks = 0;
    const uint8_t* m_pForcedSettings = nullptr;  // 4 bytes, then a signed 64-bit thread request
    TMoveList m_FoundMoves;
    const TChessboard* m_pKeyBoard = nullptr;
    std::FILE* m_pOutputFile = nullptr;
    TBoardSnapshot m_Snapshot;
    std::set<std::pair<TSquares64, uint16_t>> m_mCandidateProbes;
    std::map<uint32_t, std::string> m_mHeuristicOptions;
    std::set<std::string> m_mRequires;
    std::set<std::string> m_mAllSolutionsRequires;
    uint8_t m_bProbeMateFound = 0;
    TAllSolutionsSlot* m_pAllSolutionsSlot = nullptr;
    int16_t m_nQuickerMateDepthLimit = -1;
    // Cleared: the quicker-mate tries of the black-defence search go down to
    // the plies left minus 2 instead of their chosen bound.
    uint8_t m_bBoundedQuickerMate = 1;
    std::atomic<uint64_t> m_nProgressDone{0};
    uint64_t m_nProgressTotal = 0;
    uint8_t m_nProgressFactor = 1;
    std::atomic<float> m_fProgressPercent{0.0f};
    std::set<std::pair<uint32_t, uint32_t>> m_sTriedHeuristics;  // guarded by m_csTriedHeuristics
    platform::TCriticalSection m_csTriedHeuristics;
    std::string m_sStatusText;
    uint8_t m_nHybridMode = 0;
    uint8_t m_bBruteForcePass = 0;
    uint8_t m_bBruteForceRun = 0;
    uint8_t m_bWhiteNodeFlag = 0;
    uint8_t m_bRootWithoutHeuristics = 0;
    std::set<int16_t> m_BruteForceJobs;  // guarded by m_BruteForceJobsLock
    platform::TSpinFlag m_BruteForceJobsLock;
    std::atomic<void*> m_pSearchStatus{nullptr};
    TVariantMap m_Variants;
    uint8_t m_bStoppedByTimeLimit = 0;
    uint8_t m_bSolving = 0;
    uint8_t m_bThorough = 0;             // quick mode off for this solve
    uint64_t m_nLastAutoSaveTick = 0;    // when the register was last auto-saved (monotonic ms; 0 never)
    uint8_t m_bThreadQuestionAsked = 0;
    // Interrupt state: every writer holds m_bInterruptLock, except the
    // window's pause/resume/program-end stop and the root's reset to 0;
    // readers may read the level without it and confirm under it.
    platform::TSpinFlag m_bInterruptLock;
    std::atomic<uint8_t> m_nInterrupt{0};
    std::atomic<int16_t> m_nInterruptSlot{-1};
    uint8_t m_bIdle = 1;
    uint8_t m_nSavedInterrupt = 0;
    int16_t m_nSavedInterruptSlot = -1;
    int16_t m_nSkipMoveNumber = 0;
    uint8_t m_nSkipMode = 0;
    uint8_t m_nSkipCount = 0;
    TMove m_SkipMove{};
    std::atomic<uint64_t> m_nCreditedNodes{0};  // the solution-tree node counter of the black-defence search
    std::atomic<uint64_t> m_nNodes{0};
    uint64_t m_PlyValues[600];
    uint8_t m_nSolveMode = 1;
    uint8_t m_nKeySquare = 255;
    int16_t m_nKeyDiagonal = -1;
    TChessboardRegister* m_StartRegister = nullptr;
    TAggregatedTemporaryChessboardRegister* m_TemporaryRegister = nullptr;
    std::map<TSquares64, uint64_t> m_mAuxiliaryProbes;
    // The positions the sort indications lead to, by the White root move
    // that reaches them (from, to and promotion kind packed), each with its
    // move list; filled by the root pass on the solving thread.
    struct TIndicatedTarget {
        TChessboard m_Position;
        TMoveList m_Moves;
    };
    std::map<uint32_t, TIndicatedTarget> m_mIndicatedTargets;
    int32_t m_nWorkerPriority = -1;
    uint32_t m_nRequiredHeuristics = 0;
    // Material of the start position
    uint8_t m_nStartPieces = 0;
    uint8_t m_nStartPawns = 0;
    uint8_t m_nStartWhitePieces = 0;
    uint8_t m_nStartWhitePawns = 0;
    uint8_t m_nStartBlackPieces = 0;
    uint8_t m_nStartBlackPawns = 0;
    uint8_t m_nStartMen = 0;
    uint8_t m_nStartWhiteMen = 0;
    uint8_t m_nStartBlackMen = 0;
    uint8_t m_nStartBlackQueens = 0;
    uint8_t m_bSafeMode = 0;
    uint8_t m_nSchedulerLevels = 6;
    // No worker pools for this problem's white nodes. Set by default: on the
    // published long mates the pools' time slicing searched more than it
    // saved (mm025 #10 on one thread 4.0 s -> 6.2 s, mm027 #14 on sixteen
    // 3.4 s -> 297 s with 10.8 million jobs), so a solve uses them only when
    // this is cleared.
    uint8_t m_bPoolVeto = 1;
    uint8_t m_bCustomScheduler = 1;
    uint8_t m_bBlackDefenceRunning = 0;
    int16_t m_nDefenceStartPlies = 0;
    uint8_t m_bSolvingFromCurrent = 0;
    uint8_t m_bFromCurrentOption = 0;
    uint8_t m_bDeepening = 0;
    uint8_t m_bBelowDeepest = 0;
    uint16_t m_nPlies = 3;
    uint8_t m_bFirstAnswerOnly = 1;
    uint8_t m_nUseMainVariantAsSortIndications = 0;
    // The white-king analyses of the solve (engine-owned; empty until a
    // solve starts one). Copies of the problem share it.
    std::shared_ptr<TPositionAnalysisCache> m_pPositionAnalysis;
    std::map<uint8_t, uint8_t> m_mSeaSnakeRoute;
    // Sea snake: per white piece (its square), per free black figure, the
    // squares that only that piece keeps from the figure.
    std::map<uint8_t, std::map<uint8_t, TSmallByteSet>> m_mGuardDuties;
    std::set<TMove, TMoveLess> m_sRootMoveFilter;
    std::set<TMove, TMoveLess> m_sRootMoveFilter2;
    std::set<std::wstring> m_sTags;
    std::unique_ptr<TMovePairs> m_pMovePairs;
    TSortIndications m_SortIndications[2];
    uint64_t m_nSearchStartTicks = 0;
    uint64_t m_nPassStartTicks = 0;
    void* m_pSearchStartInfo = nullptr;
    uint64_t m_RelaxationState[64]{};
    TSolutionFoundCallback m_pfnSolutionFound = nullptr;
    TSolutionFoundCallback m_pfnDefenceFound = nullptr;
    TQuestionCallback m_pfnQuestion = nullptr;
    TStartRecordChangedCallback m_pfnStartRecordChanged = nullptr;
    // Node counts of positions the black-defence search measured, per pair
    // of words; guarded by m_NodeStatisticsLock (shared to find, unique to
    // insert), since level workers of that search read and extend it.
    std::map<uint64_t, std::map<TSquares64, uint64_t>> m_mNodeStatistics;
    mutable std::shared_mutex m_NodeStatisticsLock;
    // The start position failed validation when the problem was read; the
    // text is the validation's message. Such a problem is kept for editing
    // but refused by every solve.
    uint8_t m_bInvalidStartPosition = 0;
    std::string m_sInvalidStartPositionText;
    // Online tablebase lookups this problem's solve still waits for; changed
    // atomically, read plainly by the waiting solving thread.
    std::atomic<int16_t> m_nPendingOnlineLookups{0};

    TChessProblem();
    TChessProblem(const TChessProblem& source);  // the deep copy of a black-defence solve
    TChessProblem& operator=(const TChessProblem&) = delete;
    ~TChessProblem();
    void Cleanup();

    void SetRootThreadCount(uint8_t requested);

    uint32_t GetProblemNumber() const { return m_nNumber; }
    void SetMateInN(int n)
    {
        m_nStipulationPlies = m_nPlies = static_cast<uint16_t>(2 * n - 1);
    }
    TChessboard* GetStartBoard() const { return m_pStartBoard; }
    // The start record when it is a root of several threads, else null.
    TRootBoard* RootBoard() const { return m_bStartIsRootBoard ? static_cast<TRootBoard*>(m_pStartBoard) : nullptr; }
    uint32_t GetOptionFlags() const { return m_nOptionFlags; }
    bool IsStopOnFourSolutions() const { return (m_nOptionFlags & OPT_STOPON4SOL) != 0; }
    bool IsUsePredefinedSettings() const { return (m_nOptionFlags & OPT_USEPREDEFINEDSETTINGS) != 0; }
    std::wstring& GetDescription() { return m_sDescription; }
    uint8_t GetStopRelaxOnFirstSolution() const { return m_bStopRelaxOnFirstSolution; }
    void SetRelaxationStopped() { m_bRelaxationStopped = 1; }
    void SetProbeMateFlag() { m_bProbeMateFound = 1; }
    const uint8_t* GetBruteForceControl() const { return m_pForcedSettings; }
    std::map<TMove, int, TMoveLess>& GetMoveResultMap() { return m_mMoveResults; }
    std::vector<TMove>& GetBlackDefences() { return m_vAnalysedMoves; }

    // The window's side of the problem.
    uint8_t GetType() const { return m_nType; }
    void SetType(uint8_t type);
    void SetStipulation(int n);
    void RestoreStipulation() { m_nPlies = m_nStipulationPlies; }
    TChessboard* GetCurrentBoard() const { return m_pCurrentBoard; }
    uint8_t GetThreadCount() const { return m_nThreads; }
    std::string StipulationText() const;

    // Interrupt state.
    bool RaiseInterrupt(uint8_t level, int16_t slot);
    bool SetInterrupt(uint8_t level, int16_t slot);
    void RequestStop();
    void ClearInterruptLevel2();
    // Level 3 aimed at every worker or at this slot.
    bool IsStopped(int16_t slot);
    // The window's skip command; refused (false) once a stop is pending.
    bool SkipCurrentMove(int16_t moveNumber, int16_t slot, uint8_t mode, int count, const TMove& move);

    // Solve state.
    TChessboard* ResetSolveState(uint8_t requestedRootThreads);
    void AddFoundMove(const TMove& move);
    void AdjustMoveCount(int step);
    void UpdateProgress();
    void AddTriedHeuristics(uint32_t heuristics, uint32_t params);
    void SetAnalysedMoveFlag(const TMove& move, bool flag);
    bool RemoveFlaggedMove(const TMove& move);
    void InsertMoveFirst(const TMove& move);
    bool HasPassInMoveSet() const;
    bool ContainsMove(const TMove& move) const;
    // These three read and write the search's per-thread state, so they are
    // defined with the search (its problem services), which alone calls them.
    void ApplyHeuristicOptions(TChessboard& position);
    void StoreSnapshot(const TChessboard& position);
    bool RestoreSnapshot(TChessboard& position);
    void CopySolvedIntoTemporaryRegister(const TChessboard& position);
    void AddNodeStatistics(const TChessboard& position, uint32_t a, uint32_t b, uint64_t startNodes);
    void ClearNodeStatistics()
    {
        std::unique_lock<std::shared_mutex> lock(m_NodeStatisticsLock);
        m_mNodeStatistics.clear();
    }
    // The count stored for the position under the words, when there is one:
    // added to the node counter and to the solution-tree node counter. No
    // entry is made by a lookup.
    bool AddStoredNodeCountBoth(const TChessboard& position, uint32_t heuristics, uint32_t params);

    // Throws ChessException with the validation's text when the start
    // position was marked invalid on reading.
    void CheckStartPositionMark() const;

    // Waits in 100 ms steps, at most maxMilliseconds, while more than
    // threshold online lookups are pending; true when none is left.
    bool WaitForOnlineLookups(uint32_t maxMilliseconds, int16_t threshold);

private:
    void BuildStartRecord(uint8_t rootThreads, const uint8_t* squares);
    void DeleteStartRecord();
    bool m_bStartIsRootBoard = false;
    bool m_bCleanedUp = false;
};

// Defined with the search, as the snapshot methods above.
void SaveBoardSnapshot(TBoardSnapshot& snapshot, const TChessboard& position, bool solvingFromCurrent);
bool RestoreBoardSnapshot(const TBoardSnapshot& snapshot, TChessboard& position);

// Temporary-register entries for the plies of a start position.
uint32_t TemporaryRegisterEntriesForPlies(uint16_t plies);
