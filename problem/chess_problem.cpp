#include "problem/chess_problem.h"

#include <cctype>
#include <cstring>
#include <new>

#include "board/chess_exception.h"
#include "platform/system.h"
#include "problem/heuristic_names.h"
#include "problem/options.h"
#include "problem/start_position.h"

namespace {

// Guards every problem's found-move list and all-solutions slot.
platform::TCriticalSection g_csFoundMoves(4000);

uint8_t PhysicalCores()
{
    const unsigned cores = platform::GetProcessorCounts().m_nPhysical;
    return static_cast<uint8_t>(cores > 255 ? 255 : (cores == 0 ? 1 : cores));
}

uint8_t LogicalProcessors()
{
    const unsigned n = platform::GetProcessorCounts().m_nLogical;
    return static_cast<uint8_t>(n > 255 ? 255 : (n == 0 ? 1 : n));
}

bool SameMoveKey(const TMove& a, const TMove& b)
{
    return a.m_nFrom == b.m_nFrom && a.m_nTo == b.m_nTo && a.PromotionKind() == b.PromotionKind();
}

}  // namespace

TRootBoard::TRootBoard(int16_t rootThreads, int16_t processors)
    : m_nProcessors(processors), m_nRootThreads(rootThreads), m_nPreviousRootThreads(0)
{
    // The search data comes when a solve or a line of moves needs it: a
    // collection of many problems stays light.
    ChessboardConstruct(this, false);
}

uint32_t TemporaryRegisterEntriesForPlies(uint16_t plies)
{
    if (plies < 15)
        return 0x4000;
    if (plies < 23 || g_nMaxMemForTempRegMB <= 8192)
        return 0x80000;
    return 0x400000;
}

void TChessProblem::BuildStartRecord(uint8_t rootThreads, const uint8_t* squares)
{
    if (rootThreads < 2) {
        auto* board = static_cast<TChessboard*>(::operator new(sizeof(TChessboard)));
        ChessboardConstruct(board, false);  // light until a solve or a move needs a line
        m_pStartBoard = board;
        m_bStartIsRootBoard = false;
    } else {
        m_pStartBoard = new TRootBoard(rootThreads, PhysicalCores());
        m_bStartIsRootBoard = true;
    }
    m_pStartBoard->m_pProblem = this;
    if (squares)
        std::memcpy(m_pStartBoard->m_Squares, squares, 64);
    m_pCurrentBoard = m_pStartBoard;
}

void TChessProblem::DeleteStartRecord()
{
    if (!m_pStartBoard)
        return;
    ChessboardRelease(m_pStartBoard);
    if (m_bStartIsRootBoard)
        delete static_cast<TRootBoard*>(m_pStartBoard);
    else
        ::operator delete(m_pStartBoard);
    m_pStartBoard = m_pCurrentBoard = nullptr;
}

TChessProblem::TChessProblem()
{
    const uint8_t cores = PhysicalCores();
    if (cores > 1) {
        m_nRootThreads = m_nThreads = cores;
        m_nSolveMode = 5;
    } else {
        m_nRootThreads = m_nThreads = 1;
        m_nSolveMode = 1;
    }
    BuildStartRecord(m_nRootThreads, nullptr);
    m_nMultithreadingLevels = static_cast<uint8_t>(g_nMultithreadingLevels);
    m_pStartBoard->m_nMoves = m_pStartBoard->m_nRootMoves = 5;
    m_pMovePairs = std::make_unique<TMovePairs>();
    m_bSafeMode = g_nQuickMode == 0;
    m_nSchedulerLevels = static_cast<uint8_t>(g_nSchedulerLevels + 1);
    m_bCustomScheduler = static_cast<uint8_t>(g_nCustomScheduler);
    m_nUseMainVariantAsSortIndications = static_cast<uint8_t>(g_nUseMainVariantAsSortIndications);
    m_StartRegister = CreateStartRegister();
    m_TemporaryRegister = CreateTemporaryRegister(this);
    m_nCreatedTicks = static_cast<uint32_t>(platform::GetTickCount64());
}

TChessProblem::TChessProblem(const TChessProblem& s)
    : m_nType(s.m_nType), m_nNumber(s.m_nNumber), m_nStipulationPlies(s.m_nStipulationPlies)
{
    m_nPlies = s.m_nPlies;
    m_bSolving = s.m_bSolving;
    m_nRootThreads = s.m_nRootThreads;
    m_nMultithreadingLevels = s.m_nMultithreadingLevels;
    m_nThreads = s.m_nThreads;
    m_nRequestedThreads = s.m_nRequestedThreads;
    m_nFinishedRootThreads = s.m_nFinishedRootThreads;
    m_bMirrored = s.m_bMirrored;
    m_bMirrorIteration = s.m_bMirrorIteration;
    m_ExpectedAnswer = s.m_ExpectedAnswer;
    m_ExpectedSortWhiteMoves = s.m_ExpectedSortWhiteMoves;
    m_nOptionFlags = s.m_nOptionFlags;
    m_nThreadsOption = s.m_nThreadsOption;
    m_nLevelsOption = s.m_nLevelsOption;
    m_nSchedulerLevelsOption = s.m_nSchedulerLevels;
    m_nLichessLevelsOption = s.m_nLichessLevelsOption;
    m_nGlobRegMB = s.m_nGlobRegMB;
    m_nUseMainVariantAsSortIndications = s.m_nUseMainVariantAsSortIndications;
    m_bStopRelaxOnFirstSolution = s.m_bStopRelaxOnFirstSolution;
    m_nRequiredHeuristics = s.m_nRequiredHeuristics;
    m_nKeySquare = s.m_nKeySquare;
    m_nKeyDiagonal = s.m_nKeyDiagonal;
    m_nWorkerPriority = s.m_nWorkerPriority;
    m_nStartPieces = s.m_nStartPieces;
    m_nStartPawns = s.m_nStartPawns;
    m_nStartWhitePieces = s.m_nStartWhitePieces;
    m_nStartWhitePawns = s.m_nStartWhitePawns;
    m_nStartBlackPieces = s.m_nStartBlackPieces;
    m_nStartBlackPawns = s.m_nStartBlackPawns;
    m_nStartMen = s.m_nStartMen;
    m_nStartWhiteMen = s.m_nStartWhiteMen;
    m_nStartBlackMen = s.m_nStartBlackMen;
    m_nStartBlackQueens = s.m_nStartBlackQueens;
    m_bSafeMode = s.m_bSafeMode;
    m_nSchedulerLevels = s.m_nSchedulerLevels;
    m_bCustomScheduler = s.m_bCustomScheduler;
    m_bBlackDefenceRunning = s.m_bBlackDefenceRunning;
    m_bSolvingFromCurrent = s.m_bSolvingFromCurrent;
    m_bDeepening = s.m_bDeepening;
    m_nDefenceStartPlies = s.m_nDefenceStartPlies;
    m_Snapshot = s.m_Snapshot;
    m_sTags = s.m_sTags;
    m_SortIndications[0] = s.m_SortIndications[0];
    m_SortIndications[1] = s.m_SortIndications[1];
    std::memcpy(m_RelaxationState, s.m_RelaxationState, sizeof m_RelaxationState);
    m_nSearchStartTicks = s.m_nSearchStartTicks;
    m_nPassStartTicks = s.m_nPassStartTicks;
    m_pSearchStartInfo = s.m_pSearchStartInfo;
    m_bRelaxationStopped = s.m_bRelaxationStopped;
    m_nInterrupt.store(s.m_nInterrupt.load());
    m_nInterruptSlot.store(s.m_nInterruptSlot.load());
    m_nSkipMoveNumber = s.m_nSkipMoveNumber;
    m_bStoppedByTimeLimit = s.m_bStoppedByTimeLimit;
    m_bProbeMateFound = s.m_bProbeMateFound;
    m_pAllSolutionsSlot = s.m_pAllSolutionsSlot;
    m_bThreadQuestionAsked = s.m_bThreadQuestionAsked;
    m_FoundMoves = s.m_FoundMoves;
    m_mMoveResults = s.m_mMoveResults;
    m_nGuiCheckDepth = s.m_nGuiCheckDepth;
    m_mCandidateProbes = s.m_mCandidateProbes;
    m_mHeuristicOptions = s.m_mHeuristicOptions;
    m_mRequires = s.m_mRequires;
    m_mAllSolutionsRequires = s.m_mAllSolutionsRequires;
    m_nProgressDone.store(s.m_nProgressDone.load());
    m_nProgressTotal = s.m_nProgressTotal;
    m_nProgressFactor = s.m_nProgressFactor;
    m_fProgressPercent.store(s.m_fProgressPercent.load());
    m_sTriedHeuristics = s.m_sTriedHeuristics;
    m_pPositionAnalysis = s.m_pPositionAnalysis;
    m_mSeaSnakeRoute = s.m_mSeaSnakeRoute;
    m_mGuardDuties = s.m_mGuardDuties;
    m_sRootMoveFilter = s.m_sRootMoveFilter;
    m_sRootMoveFilter2 = s.m_sRootMoveFilter2;
    if (s.m_pMovePairs)
        m_pMovePairs = std::make_unique<TMovePairs>(*s.m_pMovePairs);
    m_pfnSolutionFound = s.m_pfnSolutionFound;
    m_pfnQuestion = s.m_pfnQuestion;
    m_pfnStartRecordChanged = s.m_pfnStartRecordChanged;
    m_bInvalidStartPosition = s.m_bInvalidStartPosition;
    m_sInvalidStartPositionText = s.m_sInvalidStartPositionText;
    m_nSolveMode = s.m_nSolveMode;

    // The copy's start record is always a plain position with a clone of the
    // source's search data.
    auto* board = static_cast<TChessboard*>(::operator new(sizeof(TChessboard)));
    CopyChessboardForWorker(board, s.m_pStartBoard);
    board->m_pProblem = this;
    board->m_pParent = nullptr;
    if (board->m_pSearchData) {
        board->m_pSearchData->m_pStartBoard = board;
        board->m_pSearchData->m_pRootBoard = board;
    }
    m_pStartBoard = m_pCurrentBoard = board;
    m_bStartIsRootBoard = false;

    m_StartRegister = CreateStartRegister();
    m_TemporaryRegister = CreateTemporaryRegister(this);
    TemporaryRegisterSetDepth(m_TemporaryRegister, TemporaryRegisterEntriesForPlies(board->m_nRootMoves));
    m_nCreatedTicks = static_cast<uint32_t>(platform::GetTickCount64());
}

TChessProblem::~TChessProblem()
{
    Cleanup();
}

void TChessProblem::Cleanup()
{
    if (m_bCleanedUp)
        return;
    m_bCleanedUp = true;
    // While the program closes, solving threads that were not joined may
    // still use the start record; it is left to the process's end.
    if (!ProgramClosing)
        DeleteStartRecord();
    if (m_pOutputFile) {
        std::fclose(m_pOutputFile);
        m_pOutputFile = nullptr;
    }
    m_mNodeStatistics.clear();
    m_SortIndications[0] = TSortIndications();
    m_SortIndications[1] = TSortIndications();
    m_sTags.clear();
    m_sRootMoveFilter.clear();
    m_sRootMoveFilter2.clear();
    m_pMovePairs.reset();
    m_mSeaSnakeRoute.clear();
    m_mGuardDuties.clear();
    m_pPositionAnalysis.reset();
    m_mAuxiliaryProbes.clear();
    DestroyTemporaryRegister(m_TemporaryRegister);
    m_TemporaryRegister = nullptr;
    DestroyStartRegister(m_StartRegister);
    m_StartRegister = nullptr;
    m_Variants.clear();
    m_BruteForceJobs.clear();
    m_sStatusText.clear();
    m_sTriedHeuristics.clear();
    m_mRequires.clear();
    m_mAllSolutionsRequires.clear();
    m_mHeuristicOptions.clear();
    m_mCandidateProbes.clear();
    m_FoundMoves.m_Moves.clear();
    m_mMoveResults.clear();
    m_vAnalysedMoves.clear();
    m_vAnalysedMoveFlags.clear();
    m_sDescription.clear();
    m_ExpectedAnswer.m_Moves.clear();
    m_ExpectedSortWhiteMoves.m_Moves.clear();
}

void TChessProblem::SetRootThreadCount(uint8_t requested)
{
    unsigned n = m_nThreadsOption != THREADS_OPTION_UNSET ? m_nThreadsOption : requested;
    if (n == 0)
        n = PhysicalCores();
    if (m_pStartBoard && n == m_nRootThreads && n == m_nThreads &&
        (m_nThreads == 1 || (m_bStartIsRootBoard && static_cast<TRootBoard*>(m_pStartBoard)->m_nRootThreads == m_nThreads)))
        return;
    m_nRootThreads = static_cast<uint8_t>(n);
    uint8_t squares[64] = {};
    uint8_t savedMode = 0;
    const bool hadRecord = m_pStartBoard != nullptr;
    if (hadRecord) {
        std::memcpy(squares, m_pStartBoard->m_Squares, 64);
        savedMode = m_nSolveMode;
        DeleteStartRecord();
    }
    m_nThreads = m_nRootThreads;
    BuildStartRecord(m_nThreads, squares);
    m_pStartBoard->m_nMoves = m_pStartBoard->m_nRootMoves = m_nStipulationPlies;
    m_nSolveMode = static_cast<uint8_t>(savedMode | (m_nThreads > 1 ? 0x4 : 0));
}

void TChessProblem::SetType(uint8_t type)
{
    m_nType = type;
    if (type == 4)
        m_nStipulationPlies = m_nPlies = 255;
}

void TChessProblem::SetStipulation(int n)
{
    m_nStipulationPlies = m_nPlies = static_cast<uint16_t>(2 * n + 1);
}

std::string TChessProblem::StipulationText() const
{
    switch (m_nType) {
    case 1: return "#" + std::to_string((m_nStipulationPlies + 1) / 2);
    case 2: return "s#" + std::to_string(m_nStipulationPlies / 2);
    case 4: return std::string();
    default: throw std::string("Only mate problems (type=1) supported currently.");
    }
}

bool TChessProblem::RaiseInterrupt(uint8_t level, int16_t slot)
{
    platform::TSpinFlagLock lock(m_bInterruptLock);
    const uint8_t current = m_nInterrupt.load(std::memory_order_relaxed);
    if (current > level)
        return false;
    if (current == level && slot != -1 && m_nInterruptSlot.load(std::memory_order_relaxed) != slot)
        return false;
    m_nInterruptSlot.store(slot, std::memory_order_relaxed);
    m_nInterrupt.store(level, std::memory_order_release);
    return true;
}

bool TChessProblem::SetInterrupt(uint8_t level, int16_t slot)
{
    platform::TSpinFlagLock lock(m_bInterruptLock);
    if (m_nInterrupt.load(std::memory_order_relaxed) >= 3)
        return false;
    m_nInterruptSlot.store(slot, std::memory_order_relaxed);
    m_nInterrupt.store(level, std::memory_order_release);
    return true;
}

void TChessProblem::RequestStop()
{
    platform::TSpinFlagLock lock(m_bInterruptLock);
    m_nInterruptSlot.store(-1, std::memory_order_relaxed);
    m_nInterrupt.store(3, std::memory_order_release);
}

void TChessProblem::ClearInterruptLevel2()
{
    platform::TSpinFlagLock lock(m_bInterruptLock);
    if (m_nInterrupt.load(std::memory_order_relaxed) == 2)
        m_nInterrupt.store(0, std::memory_order_release);
}

bool TChessProblem::IsStopped(int16_t slot)
{
    if (m_nInterrupt.load(std::memory_order_acquire) != 3)
        return false;
    platform::TSpinFlagLock lock(m_bInterruptLock);
    const int16_t aimed = m_nInterruptSlot.load(std::memory_order_relaxed);
    return m_nInterrupt.load(std::memory_order_relaxed) >= 3 && (aimed == -1 || aimed == slot);
}

bool TChessProblem::SkipCurrentMove(int16_t moveNumber, int16_t slot, uint8_t mode, int count, const TMove& move)
{
    platform::TSpinFlagLock lock(m_bInterruptLock);
    // A stop is final; a skip given after it would undo it.
    if (m_nInterrupt.load(std::memory_order_relaxed) >= 3)
        return false;
    m_nSavedInterrupt = m_nInterrupt.load(std::memory_order_relaxed);
    m_nSavedInterruptSlot = m_nInterruptSlot.load(std::memory_order_relaxed);
    m_nInterruptSlot.store(slot, std::memory_order_relaxed);
    m_nSkipMoveNumber = moveNumber == 599 ? static_cast<int16_t>((m_nStipulationPlies + 1) / 2) : moveNumber;
    m_nSkipMode = mode;
    if (count <= 0) {
        m_SkipMove = move;
        m_nSkipCount = 0;
    } else {
        m_nSkipCount = static_cast<uint8_t>(count > 255 ? 255 : count);
    }
    m_nInterrupt.store(2, std::memory_order_release);
    return true;
}

TChessboard* TChessProblem::ResetSolveState(uint8_t requestedRootThreads)
{
    m_pPositionAnalysis.reset();
    m_mSeaSnakeRoute.clear();
    m_mGuardDuties.clear();
    m_sRootMoveFilter.clear();
    m_sRootMoveFilter2.clear();
    if (m_pMovePairs)
        m_pMovePairs->m_mPairs.clear();

    const int8_t* forced = reinterpret_cast<const int8_t*>(m_pForcedSettings);
    if (forced && forced[3] >= 0) {
        m_nSchedulerLevels = static_cast<uint8_t>(forced[3]);
        m_bCustomScheduler = forced[3] != 0;
    } else {
        m_nSchedulerLevels = static_cast<uint8_t>(m_nSchedulerLevelsOption >= 0 ? m_nSchedulerLevelsOption
                                                                               : g_nSchedulerLevels + 1);
        if (m_nSchedulerLevels == 0)
            m_bCustomScheduler = 0;
    }

    if (m_nSolveMode & 0x8) {
        m_nSolveMode &= static_cast<uint8_t>(~0x8);
    } else {
        m_nSolveMode = m_nRequestedSolveMode;
        if (m_nSolveMode == 0)
            m_nSolveMode = static_cast<uint8_t>(1 | ((m_nRequestedThreads > 1 || PhysicalCores() > 1) ? 4 : 0));
        if (m_nOptionFlags & OPT_ALLSOLUTIONS) {
            if (m_nSolveMode == 5)
                m_nSolveMode = 6;
            else if (m_nSolveMode == 1)
                m_nSolveMode = 2;
        }
    }

    uint8_t request;
    int64_t forcedThreads = 0;
    if (forced)
        std::memcpy(&forcedThreads, m_pForcedSettings + 8, sizeof forcedThreads);
    if (forced && forcedThreads > 0) {
        if (forcedThreads == INT64_MAX)
            forcedThreads = LogicalProcessors();
        request = forcedThreads >= 512 ? 255 : static_cast<uint8_t>(forcedThreads / 2);
    } else if (requestedRootThreads != 0) {
        request = requestedRootThreads;
        m_nSolveMode |= 0x4;
    } else {
        request = m_nRequestedThreads;
    }
    SetRootThreadCount(request);

    if (m_nSolveMode & 0x4) {
        if (forced && forced[2] >= 0)
            m_nMultithreadingLevels = static_cast<uint8_t>(forced[2]);
        else if (m_nLevelsOption >= 0)
            m_nMultithreadingLevels = static_cast<uint8_t>(m_nLevelsOption);
        else
            m_nMultithreadingLevels = static_cast<uint8_t>(g_nMultithreadingLevels);
    }
    return m_pStartBoard;
}

void TChessProblem::AddFoundMove(const TMove& move)
{
    platform::TCriticalSectionLock lock(g_csFoundMoves);
    for (const TMove& m : m_FoundMoves.m_Moves)
        if (SameMoveKey(m, move))
            return;
    if (m_pAllSolutionsSlot) {
        const uint8_t index = m_pAllSolutionsSlot->m_nReserved.fetch_add(1);
        m_pAllSolutionsSlot->m_Moves[index] = move;
        m_pAllSolutionsSlot->m_nWritten.fetch_add(1);
    }
    m_FoundMoves.Add(move);
    const size_t found = m_FoundMoves.Size();
    if (((m_nOptionFlags & OPT_STOPONDUAL) && found >= 2) || ((m_nOptionFlags & OPT_STOPON3SOL) && found >= 3) ||
        ((m_nOptionFlags & OPT_STOPON4SOL) && found >= 4)) {
        TChessProblem* owner = m_pStartBoard && m_pStartBoard->m_pProblem ? m_pStartBoard->m_pProblem : this;
        owner->RequestStop();
    }
}

void TChessProblem::AdjustMoveCount(int step)
{
    int plies = m_nStipulationPlies + 2 * step;
    if (plies > 599)
        plies = 599;
    if (plies <= 0)
        plies = 1;
    m_nStipulationPlies = m_nPlies = static_cast<uint16_t>(plies);
    m_pStartBoard->m_nRootMoves = m_pStartBoard->m_nMoves = static_cast<uint16_t>(plies);
}

void TChessProblem::UpdateProgress()
{
    if ((m_bSolvingFromCurrent && m_bDeepening) || m_bBlackDefenceRunning)
        return;
    const uint64_t done = m_nProgressDone.fetch_add(1) + 1;
    const double total = static_cast<double>(m_nProgressFactor) * static_cast<double>(m_nProgressTotal);
    const double percent = total > 0 ? static_cast<double>(done) * 100.0 / total : 0.0;
    m_fProgressPercent.exchange(static_cast<float>(percent));
}

void TChessProblem::AddTriedHeuristics(uint32_t heuristics, uint32_t params)
{
    platform::TCriticalSectionLock lock(m_csTriedHeuristics);
    m_sTriedHeuristics.emplace(heuristics, params);
}

void TChessProblem::SetAnalysedMoveFlag(const TMove& move, bool flag)
{
    for (size_t i = 0; i < m_vAnalysedMoves.size(); ++i) {
        if (SameMoveKey(m_vAnalysedMoves[i], move)) {
            if (i < m_vAnalysedMoveFlags.size())
                m_vAnalysedMoveFlags[i] = flag;
            return;
        }
    }
    m_vAnalysedMoveFlags.resize(m_vAnalysedMoves.size());
    m_vAnalysedMoves.push_back(move);
    m_vAnalysedMoveFlags.push_back(flag);
}

bool TChessProblem::RemoveFlaggedMove(const TMove& move)
{
    for (size_t i = 0; i < m_vAnalysedMoves.size(); ++i) {
        if (!SameMoveKey(m_vAnalysedMoves[i], move))
            continue;
        if (i >= m_vAnalysedMoveFlags.size() || !m_vAnalysedMoveFlags[i])
            return false;
        m_vAnalysedMoves.erase(m_vAnalysedMoves.begin() + static_cast<long>(i));
        m_vAnalysedMoveFlags.erase(m_vAnalysedMoveFlags.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

void TChessProblem::InsertMoveFirst(const TMove& move)
{
    for (const TMove& m : m_vAnalysedMoves)
        if (SameMoveKey(m, move))
            return;
    m_vAnalysedMoves.insert(m_vAnalysedMoves.begin(), move);
    // The flags are kept by position: they move along with their moves.
    if (!m_vAnalysedMoveFlags.empty())
        m_vAnalysedMoveFlags.insert(m_vAnalysedMoveFlags.begin(), false);
}

bool TChessProblem::HasPassInMoveSet() const
{
    if (!m_pMovePairs)
        return false;
    for (const auto& [move, squares] : m_pMovePairs->m_mPairs)
        if (move.m_nFrom == move.m_nTo)
            return true;
    return false;
}

bool TChessProblem::ContainsMove(const TMove& move) const
{
    return m_pMovePairs && m_pMovePairs->m_mPairs.count(move) != 0;
}


void TChessProblem::CopySolvedIntoTemporaryRegister(const TChessboard& position)
{
    for (const auto& [squares, plies] : m_mCandidateProbes) {
        const uint64_t capacity = TemporaryRegisterCapacity(m_TemporaryRegister);
        if (capacity != 0 && TemporaryRegisterCount(m_TemporaryRegister) >= capacity) {
            if (TemporaryRegisterMakeRoom(m_TemporaryRegister) &&
                TemporaryRegisterCount(m_TemporaryRegister) >= capacity)
                continue;
        }
        TChessboard copy = position;
        std::memcpy(copy.m_Squares, squares.data(), 64);
        TemporaryRegisterInsert(m_TemporaryRegister, plies, copy);
    }
}

void TChessProblem::AddNodeStatistics(const TChessboard& position, uint32_t a, uint32_t b, uint64_t startNodes)
{
    const uint64_t difference = m_nCreditedNodes.load() - startNodes;
    if (difference == 0)
        return;
    TSquares64 key;
    std::memcpy(key.data(), position.m_Squares, 64);
    std::unique_lock<std::shared_mutex> lock(m_NodeStatisticsLock);
    m_mNodeStatistics[(static_cast<uint64_t>(b) << 32) | a][key] = difference;
}

bool TChessProblem::AddStoredNodeCountBoth(const TChessboard& position, uint32_t heuristics, uint32_t params)
{
    TSquares64 key;
    std::memcpy(key.data(), position.m_Squares, 64);
    uint64_t count = 0;
    {
        std::shared_lock<std::shared_mutex> lock(m_NodeStatisticsLock);
        const auto words = m_mNodeStatistics.find((static_cast<uint64_t>(params) << 32) | heuristics);
        if (words == m_mNodeStatistics.end())
            return false;
        const auto found = words->second.find(key);
        if (found == words->second.end())
            return false;
        count = found->second;
    }
    m_nNodes.fetch_add(count);
    m_nCreditedNodes.fetch_add(count);
    return true;
}

void TChessProblem::CheckStartPositionMark() const
{
    if (m_bInvalidStartPosition)
        throw ChessException(m_sInvalidStartPositionText.c_str());
}
