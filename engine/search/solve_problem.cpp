#include "engine/search/solve_problem.h"

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "board/chess_exception.h"
#include "board/move_makers.h"
#include "board/move_writer.h"
#include "engine/runtime/search_move_makers.h"
#include "platform/text_utils.h"
#include "engine/runtime/progress.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/solve_bookkeeping.h"
#include "online/lichess_cache.h"
#include "engine/threads/heuristics_code.h"
#include "platform/system.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/options.h"
#include "problem/sort_indications.h"
#include "problem/start_position.h"
#include "problem/variants.h"
#include "engine/predicates/position_analysis_cache.h"
#include "registers/global/register_cache.h"
#include "registers/temporary/autosave.h"
#include "registers/temporary/chessboard_register.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

namespace {

// Resets the problem for a solve; the start record it leaves carries the
// search's own data from then on.
void ResetSolveStateForSearch(TChessProblem& problem, uint8_t requestedRootThreads)
{
    TChessboard* start = problem.ResetSolveState(requestedRootThreads);
    StartPositionAnalysisCache(problem);
    EnsureSearchData(*start);
    SearchDataOf(*start)->m_nAbandonRequests = 0;
}

TSolveSwitches g_SolveSwitches;
TSolveWindowServices g_SolveWindowServices;

// Puts a value back when the scope ends, on every way out.
template <typename T>
class TRestoreValue {
public:
    TRestoreValue(T& target, T value) : m_Target(target), m_Saved(target) { m_Target = value; }
    ~TRestoreValue() { m_Target = m_Saved; }
    TRestoreValue(const TRestoreValue&) = delete;  // restores one place once
    TRestoreValue& operator=(const TRestoreValue&) = delete;

private:
    T& m_Target;
    T m_Saved;
};

// The progress thread of one attempt: started on construction, stopped and
// joined by Stop or at scope end, so no way out of the solve leaves it
// running.
class TProgressThread {
public:
    TProgressThread(TChessboard* start, bool hasWindow, uint8_t* timedOut)
    {
        for (;;) {
            try {
                m_Thread = std::thread(SolveProgressThread, start, &m_Signal, hasWindow, timedOut);
                return;
            } catch (const std::system_error&) {
                platform::Sleep(1);  // no thread now; retried until one starts
            }
        }
    }
    ~TProgressThread() { Stop(); }
    TProgressThread(const TProgressThread&) = delete;  // owns its thread
    TProgressThread& operator=(const TProgressThread&) = delete;

    void Stop()
    {
        if (!m_Thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_Signal.m_Mutex);
            m_Signal.m_bStop = 1;
        }
        m_Signal.m_Wake.notify_all();
        m_Thread.join();
    }

private:
    TProgressSignal m_Signal;
    std::thread m_Thread;
};

// Levels of the scheduler a stipulation allows.
uint8_t ClampLevelsByStipulation(const TChessboard& start, int levels)
{
    const int plies = start.m_nRootMoves;
    int allowed;
    if (start.m_wClassFlags & 0x2)
        allowed = plies < 18 ? 0 : (plies - 17) / 2;
    else
        allowed = plies < 16 ? 0 : (plies - 15) / 2;
    const int n = levels < allowed ? levels : allowed;
    return static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n);
}

// Left to right: each square keeps its rank and goes from file f to 7 - f.
uint8_t MirrorSquare(uint8_t square)
{
    return square < 64 ? static_cast<uint8_t>(MakeSquare(7 - SquareFile(square), SquareRank(square))) : square;
}

void MirrorMove(TMove& move)
{
    move.m_nFrom = MirrorSquare(move.m_nFrom);
    move.m_nTo = MirrorSquare(move.m_nTo);
}

void MirrorMoves(TMoveList& list)
{
    for (TMove& m : list.m_Moves)
        MirrorMove(m);
}

// The start position mirrored left to right (castling rights are lost with
// the king's and rooks' files).
void MirrorBoard(TChessboard& position)
{
    uint8_t squares[64];
    for (int s = 0; s < 64; ++s)
        squares[MirrorSquare(static_cast<uint8_t>(s))] = position.m_Squares[s];
    std::memcpy(position.m_Squares, squares, 64);
}

TVariant MirrorVariant(const TVariant& variant)
{
    TVariant copy = variant;
    for (TVariantMove& m : copy.m_vMoves) {
        MirrorMove(m.m_Move);
        // The text names the squares; it follows the move.
        for (char& c : m.m_sText)
            if (c >= 'a' && c <= 'h')
                c = static_cast<char>('h' - (c - 'a'));
    }
    return copy;
}

// Step 28: the working set of sort indications of a pass.
void PrepareSortIndications(TChessProblem& problem, int mode, bool mirroredPass)
{
    TSortIndications& working = problem.m_SortIndications[1];
    const TVariant* main = MainVariant(problem.m_Variants);
    if (mode != 0 && (main || mode == 2)) {
        if (mirroredPass) {
            TRestoreValue<uint8_t> idle(problem.m_bIdle, 1);
            if (mode == 2) {
                std::set<TVariant> mirrored;
                for (const auto& [name, variant] : problem.m_Variants)
                    mirrored.insert(MirrorVariant(variant));
                for (const TVariant& v : mirrored)
                    AddSortIndicationsFromVariant(working, v);
            } else {
                AddSortIndicationsFromVariant(working, MirrorVariant(*main));
            }
        } else if (mode == 2) {
            for (const auto& [name, variant] : problem.m_Variants)
                AddSortIndicationsFromVariant(working, variant);
        } else {
            AddSortIndicationsFromVariant(working, *main);
        }
        for (const auto& [ply, entries] : problem.m_SortIndications[0].m_mByMove)
            for (const TSortIndication& e : entries)
                AddSortIndication(working, e);
    } else {
        working = problem.m_SortIndications[0];
    }
}

// Step 31: the answer of the solved-problems database for q plies.
bool AnswerFromSolvedDb(TChessProblem& problem, uint16_t q, TMoveList& result, TSolvedDbInfo* dbInfo)
{
    TChessboardRegister* reg = problem.m_StartRegister;
    if (!reg)
        return false;
    const TSolvedDbHeader& h = reg->m_SolvedHeader;
    if (h.m_bAllValid && h.m_nPlies == q) {
        if (dbInfo)
            *dbInfo = TSolvedDbInfo{h.m_nAllDate, h.m_nAllTime, h.m_nAllMarker, static_cast<uint32_t>(h.m_nAllDuration)};
        result.m_Moves.clear();
        for (uint32_t raw : reg->m_AllSolutions) {
            TMove m;
            std::memcpy(&m, &raw, 4);
            result.m_Moves.push_back(m);
        }
        return true;
    }
    if (h.m_bSingleValid && (h.m_nKeyMoveFlag ? q >= h.m_nPlies : q <= h.m_nPlies)) {
        if (dbInfo)
            *dbInfo = TSolvedDbInfo{h.m_nSingleDate, h.m_nSingleTime, h.m_nSingleMarker,
                                    static_cast<uint32_t>(h.m_nSingleDuration)};
        result.m_Moves.clear();
        if (h.m_nKeyMoveFlag)
            result.m_Moves.push_back(MakeMove(h.m_nKeyFrom, h.m_nKeyTo, h.m_nKeyPromotion & 0x1F));
        return true;
    }
    return false;
}

bool StopsAllWorkers(const TChessProblem& problem)
{
    return problem.m_nInterrupt.load() == 3 && problem.m_nInterruptSlot.load() == -1;
}

int8_t RunRootSearch(TChessboard* start, uint16_t plies, TMoveList& result, uint8_t mayAskThreads)
{
    // With several root threads the root search hands its passes to them
    // (the problem's start record is then a root board).
    const uint8_t clear = static_cast<uint8_t>(RegisterSettings().m_nClearRegisterOnStartSolving.load() != 0);
    return FindMateAtRoot(start, plies, &result, 0, mayAskThreads, clear, 0, 1, 1);
}

// The position after the key move, in the ply-stack slot of the stipulation.
void StorePositionAfterKey(TChessProblem& problem, TChessboard* start, uint16_t plies, const TMove& key)
{
    problem.m_pKeyBoard = nullptr;
    if (!start->m_pSearchData || !start->m_pSearchData->m_pPlyStack)
        return;
    TChessboard* after = &start->m_pSearchData->m_pPlyStack[plies];
    std::memcpy(static_cast<void*>(after), start, sizeof(TChessboard));
    after->m_pParent = start;
    TMove move = key;
    if (MakeWhiteMove(*after, &move) != MOVE_REFUSED)
        problem.m_pKeyBoard = after;
}

const wchar_t* WarningCaption()
{
    return SelectLanguageText(L"Ostrzeżenie", L"Warning", L"Попередження");
}

const wchar_t* QuestionCaption()
{
    return SelectLanguageText(L"Pytanie", L"Question", L"Питання");
}

std::wstring ThreadCountQuestion(int threads)
{
    const std::wstring n = std::to_wstring(threads);
    return std::wstring(SelectLanguageText(L"Silnik chce wymusić inną liczbę wątków (",
                                           L"Engine wants to force a different number of threads (",
                                           L"Рушій хоче примусово встановити іншу кількість потоків (")) +
           n +
           SelectLanguageText(L"). Czy akceptujesz?", L"). Do you accept it?", L"). Ви погоджуєтеся?");
}

TSolveEnd SolveEndOf(const TChessProblem& problem, const uint8_t* timedOut)
{
    if (timedOut && *timedOut)
        return TSolveEnd::TimedOut;
    if (StopsAllWorkers(problem) || problem.m_bStoppedByTimeLimit)
        return TSolveEnd::Stopped;
    return TSolveEnd::Completed;
}

}  // namespace

TSolveSwitches& SolveSwitches()
{
    return g_SolveSwitches;
}

TSolveWindowServices& SolveWindowServices()
{
    return g_SolveWindowServices;
}

uint8_t RestartSolveClock(uint32_t problemNumber)
{
    if (g_SolveWindowServices.m_pfnRestartSolveClock)
        return g_SolveWindowServices.m_pfnRestartSolveClock(problemNumber);
    return g_SolveSwitches.m_bRegressionRun.load();
}

TMoveList SolveProblem(TChessProblem* problem, void* window, uint64_t* elapsed, uint8_t useSolvedDb,
                       TSolvedDbInfo* dbInfo, uint64_t* questionTime, uint32_t requiredHeuristics,
                       uint8_t regressionRun, TRegressionCallback regressionCallback, uint8_t* timedOut)
{
    TChessProblem& pr = *problem;
    TSolveSwitches& sw = g_SolveSwitches;
    EnsureSearchData(*pr.m_pStartBoard);

    // 1. Held for the call, put back on every way out.
    TRestoreValue<uint32_t> requiredGuard(pr.m_nRequiredHeuristics, requiredHeuristics);
    TRestoreValue<uint8_t> solvingGuard(pr.m_bSolving, 1);

    // 2. Per-solve state.
    pr.m_bStoppedByTimeLimit = 0;
    pr.m_bThreadQuestionAsked = 0;
    pr.m_bRelaxationStopped = 0;
    pr.m_bProbeMateFound = 0;
    pr.m_nNodes.store(0);
    {
        platform::TCriticalSectionLock lock(pr.m_csTriedHeuristics);
        pr.m_sTriedHeuristics.clear();
    }
    g_nTimeLimitExtraMs.store(0);
    SetPurgeLevel(0);
    StartPositionAnalysisCache(pr);
    // The position after the key belongs to the solve that made it; the
    // start record may be rebuilt below.
    pr.m_pKeyBoard = nullptr;
    const uint64_t stamp = platform::GetTickCount64();
    pr.m_nCreatedTicks = static_cast<uint32_t>(stamp);
    if (pr.m_pStartBoard->m_pSearchData)
        SearchDataOf(*pr.m_pStartBoard)->m_nStartTicks = static_cast<uint32_t>(stamp);

    // 3.
    const bool hasWindow = window != nullptr;
    // 4.
    if (sw.m_bSkipAutoSaveBackupOnce.exchange(0) == 0)
        BackUpAutoSaveFile(true);
    // 5.
    pr.ClearNodeStatistics();
    // 6.
    const uint16_t p = pr.m_nStipulationPlies;
    if (pr.m_TemporaryRegister)
        SetRegisterDepth(*pr.m_TemporaryRegister, ChooseRegisterBucketCount(p), true);
    // 7.
    uint64_t budget;
    if (pr.m_nOptionFlags & OPT_NOGLOBREG)
        budget = 0;
    else if (pr.m_nGlobRegMB >= 0)
        budget = static_cast<uint64_t>(pr.m_nGlobRegMB) * 0x100000;
    else
        budget = static_cast<uint64_t>(g_nMaxMemRatioForPrecalculatedData) *
                 platform::GetMemoryStatus().m_nTotalPhysical / 100;
    sw.m_nPrecalculatedDataMemoryBudget.store(budget);
    SetPrecalcMemoryBudget(budget);
    // 8.
    const int passes = sw.m_bMirrorTest.load() ? 2 : 1;

    TMoveList kept;  // the result of pass 0
    for (int pass = 0; pass < passes; ++pass) {
        // 9.
        pr.m_SortIndications[1] = TSortIndications();
        // 10.
        if (pass == 0 && !regressionRun && (pr.m_nOptionFlags & OPT_MIRRORONLY))
            continue;
        if (pass == 1 && (pr.m_nOptionFlags & OPT_NOMIRROR))
            continue;
        // 11.
        TAllSolutionsSlotGuard slot;
        if (pr.m_nSolveMode & 2) {
            AcquireAllSolutionsSlot(slot, &pr.m_pAllSolutionsSlot);
            if (!slot.m_pEntry && hasWindow)
                platform::ui::ShowMessageBox(window, L"Too many problems being solved at the same time.",
                                             WarningCaption(), platform::ui::MB_ICONINFORMATION);
        }
        // 12.
        const auto* control = reinterpret_cast<const TBruteForceControl*>(pr.GetBruteForceControl());
        pr.m_bThorough = static_cast<uint8_t>(g_nQuickMode == 0 || (pr.m_nOptionFlags & OPT_SAFEMODE) ||
                                              (control && control->m_bThorough > 0));
        // 13.
        pr.m_bStoppedByTimeLimit = 0;
        pr.m_bThreadQuestionAsked = 0;
        pr.m_bRelaxationStopped = 0;
        pr.m_bProbeMateFound = 0;
        uint8_t k = 0;
        // 14.
        TMove mainKeyMove{};
        const TMove* mainKey = nullptr;
        if (const TVariant* main = MainVariant(pr.m_Variants); main && !main->m_vMoves.empty()) {
            mainKeyMove = main->m_vMoves.front().m_Move;
            mainKey = &mainKeyMove;
        }
        // 15.
        const uint8_t wasMirrored = pr.m_bMirrored;
        // 16.
        if (pass == 1) {
            useSolvedDb = 0;
            MirrorBoard(*pr.m_pStartBoard);
            MirrorMoves(pr.m_ExpectedAnswer);
            MirrorMove(mainKeyMove);
            pr.m_bMirrored = 1;
            if (regressionRun && regressionCallback)
                regressionCallback(pr.m_nNumber);
        } else {
            pr.m_bMirrored = 0;
        }
        // 17.
        uint64_t t0 = platform::GetTickCount64();
        const uint64_t droppedBefore = DroppedMoveCount();

        TMoveList result;
        int8_t r = 0;
        bool fromDb = false;
        bool clearAtEnd = false;
        TChessboard* start = pr.m_pStartBoard;
        bool prepared = false;  // a re-run with several root threads keeps the preparation
        for (;;) {
            if (!prepared) {
                // 18.
                if (!hasWindow || k != 0 || regressionRun) {
                    ResetSolveStateForSearch(pr, k);
                    SetProgressCallback(PrintProgressLineCallback);
                    if (hasWindow && pr.m_pfnStartRecordChanged)
                        pr.m_pfnStartRecordChanged(&pr, k);
                }
                start = pr.m_pStartBoard;
                // 19.
                g_nSolvingProblemNumber.store(pr.m_nNumber);
                g_bMirroredPassRunning.store(pass == 1 ? 1 : 0);
                g_nProgressSeconds.store(0);
            }
            // 20.
            TRestoreValue<uint8_t> idle(pr.m_bIdle, 0);
            if (!prepared) {
                // 21.
                pr.m_nFinishedRootThreads = 0;
                if (start->m_pSearchData)
                    start->m_pSearchData->m_pRootBoard = start;
                pr.CheckStartPositionMark();
                ValidateStartPosition(*start, p, true, nullptr);
                // 22.
                if (p >= 15 && start->MenCount() + 2 <= 7 &&
                    !DecideGlobalRegisterFlag(*start, TGlobalRegisterVariant::Standard))
                    t0 += RunOnlineLookupForSolve(pr, *start);
                // 23.
                if (control && control->m_cSchedulerLevels >= 0) {
                    pr.m_nSchedulerLevels = static_cast<uint8_t>(control->m_cSchedulerLevels);
                } else {
                    pr.m_nSchedulerLevels = ClampLevelsByStipulation(*start, g_nSchedulerLevels + 1);
                    if (pr.m_nSchedulerLevelsOption >= 0)
                        pr.m_nSchedulerLevels = ClampLevelsByStipulation(*start, pr.m_nSchedulerLevelsOption);
                }
                if (pr.m_nSchedulerLevels == 0)
                    pr.m_bCustomScheduler = 0;
                // 24.
                const int setting = g_nUseMainVariantAsSortIndications;
                const uint8_t mode = setting >= 2 ? 2
                                     : (setting == 1 || (pr.m_nOptionFlags & OPT_USEMAINVARIANTASSORTINDICATIONS))
                                         ? 1
                                         : 0;
                pr.m_nUseMainVariantAsSortIndications = mode;
                // 25.
                result.m_Moves.clear();
                fromDb = false;
                // 26.
                if (!regressionRun && !ConfirmManyQueens(pr, hasWindow))
                    return TMoveList();
                // 27.
                r = 0;
                // 28.
                PrepareSortIndications(pr, mode, pass == 1);
                // 29.
                if (g_nUsePredefinedIndications != 0 || pr.IsUsePredefinedSettings())
                    ApplyPredefinedSortIndications(pr);
                // 30.
                clearAtEnd = false;
                // 31.
                if (useSolvedDb && AnswerFromSolvedDb(pr, start->m_nRootMoves, result, dbInfo))
                    fromDb = true;
            }
            if (fromDb)
                break;
            if (!prepared) {
                // 32.
                DecideGlobalRegisterFlag(*start, TGlobalRegisterVariant::Standard);
            }
            // 33.
            uint8_t mayAskThreads =
                static_cast<uint8_t>(pr.m_nThreadsOption == THREADS_OPTION_UNSET && pr.m_nHybridMode <= 1);
            if (prepared)
                mayAskThreads = 0;
            // 34.
            const uint8_t askHeuristicsOnce = sw.m_bAskHeuristicsOnce.load();
            pr.m_nSearchStartTicks = pr.m_nPassStartTicks = t0;
            pr.m_sStatusText = "initial position check pending...";
            std::unique_ptr<TProgressThread> progress = std::make_unique<TProgressThread>(start, hasWindow, timedOut);
            // 35.
            try {
                r = RunRootSearch(start, p, result, mayAskThreads);
            } catch (...) {
                // An abnormal end is no verdict: stop every worker and let the
                // caller report the error; nothing is recorded.
                pr.RequestStop();
                throw;
            }
            // 36.
            if (r >= 0 || StopsAllWorkers(pr)) {
                progress->Stop();
                break;
            }
            // 37. The engine asks for -r threads.
            const int asked = -r;
            progress->Stop();
            progress = std::make_unique<TProgressThread>(start, hasWindow, timedOut);
            const std::wstring question = ThreadCountQuestion(asked);
            const uint64_t t1 = platform::GetTickCount64();
            sw.m_bAskHeuristicsOnce.store(askHeuristicsOnce);
            bool accepted = true;
            if (hasWindow && !regressionRun && !sw.m_bAcceptThreadCountOnce.load()) {
                if (pr.m_bBruteForceRun)
                    accepted = false;  // the no-question flag: the brute-force pass declines
                else
                    accepted = platform::ui::ShowMessageBox(window, question, QuestionCaption(),
                                                            platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) ==
                               platform::ui::IDYES;
            }
            if (accepted) {
                sw.m_bAcceptThreadCountOnce.store(0);
                if (questionTime)
                    *questionTime += platform::GetTickCount64() - t1;
                k = static_cast<uint8_t>(asked > 255 ? 255 : asked);
                progress->Stop();
                if (pr.m_nRootThreads > 1) {
                    // The root record keeps its preparation: only its thread
                    // count changes (a rebuilt record would lose the checked
                    // start position).
                    auto* root = static_cast<TRootBoard*>(start);
                    root->m_nPreviousRootThreads = static_cast<uint32_t>(root->m_nRootThreads);
                    root->m_nRootThreads = static_cast<int16_t>(k);
                    pr.m_nThreads = k;
                    prepared = true;
                    continue;
                }
                if (questionTime)
                    *questionTime = 0;
                result.m_Moves.clear();
                prepared = false;
                continue;
            }
            // Declined: once more with the old count, timed from now.
            if (start->m_pSearchData)
                SearchDataOf(*start)->m_Node.m_bThreadRequestBlock = 1;
            t0 = platform::GetTickCount64();
            if (questionTime)
                *questionTime = 0;
            try {
                r = RunRootSearch(start, p, result, 0);
            } catch (...) {
                pr.RequestStop();
                throw;
            }
            progress->Stop();
            break;
        }

        // A move list of the search overflowed: a defence may be missing, so
        // no verdict stands and nothing is recorded.
        if (DroppedMoveCount() != droppedBefore) {
            if (pr.m_TemporaryRegister)
                ClearAggregatedRegister(*pr.m_TemporaryRegister, 0, false);
            if (pr.m_bMirrored) {
                MirrorBoard(*pr.m_pStartBoard);
                MirrorMoves(pr.m_ExpectedAnswer);
                pr.m_bMirrored = 0;
            }
            throw ChessException("Too many moves in a position of the search: a move list overflowed, so there "
                                 "is no reliable result.");
        }
        // 38.
        if (!hasWindow)
            clearAtEnd = true;
        uint64_t tEnd = platform::GetTickCount64();
        pr.m_FoundMoves.Assign(result);
        if (questionTime)
            tEnd -= *questionTime;
        const uint64_t duration = tEnd > t0 ? tEnd - t0 : 0;

        // 39.
        if (r != 127) {
            const bool stopped = StopsAllWorkers(pr);
            if (pass == 0 && !fromDb && (!stopped || (pr.m_nRootThreads > 1 && result.Size() && (pr.m_nSolveMode & 1))) &&
                start->m_nRootMoves >= 13 && pr.m_StartRegister) {
                const TSolveEnd end = SolveEndOf(pr, timedOut);
                if (pr.m_nSolveMode & 1)
                    pr.m_StartRegister->SaveSolution(result.Size() ? &result.m_Moves[0] : nullptr, start->m_nRootMoves,
                                                     static_cast<int32_t>(duration), end);
                else
                    pr.m_StartRegister->SaveSolutions(result.m_Moves, start->m_nRootMoves,
                                                      static_cast<int32_t>(duration), end);
            }
            if (result.Size()) {
                if (useSolvedDb)
                    start->m_nHeurParams = ComputeHeuristicsCode(*start);
                StorePositionAfterKey(pr, start, p, result.m_Moves[0]);
            }
            if (elapsed)
                *elapsed = duration;
            if ((hasWindow && !regressionRun) || pr.m_nHybridMode == 1) {
                BackUpAutoSaveFile(true);
                return result;
            }
            if (pass == 0)
                kept = result;
            ClearLichessCache();
            const char* suffix = pass == 1 || (regressionRun && wasMirrored) ? " M1" : " M0";
            const std::string line =
                RegressionResultLine(pr, result, mainKey, suffix, static_cast<long long>(duration));
            if (!regressionRun) {
                std::fputs(line.c_str(), stdout);
                std::fflush(stdout);
            } else if (regressionCallback && regressionCallback(pr.m_nNumber)) {
                WriteRegressionLog(pr, line);
            }
        }
        // 40.
        if (clearAtEnd && pr.m_TemporaryRegister)
            ClearAggregatedRegister(*pr.m_TemporaryRegister, 0, false);
    }

    // 41.
    if (pr.m_bMirrored) {
        MirrorBoard(*pr.m_pStartBoard);
        MirrorMoves(pr.m_ExpectedAnswer);
        pr.m_bMirrored = 0;
    }
    // 42.
    BackUpAutoSaveFile(true);
    return kept;
}

TMoveList SolveProblemWrapper(uint64_t* elapsed, TSolvedDbInfo* dbInfo, uint8_t regressionRun)
{
    TMoveList result;
    if (regressionRun)
        return result;
    TSolveSwitches& sw = g_SolveSwitches;
    TChessProblem* problem = sw.m_pSolvingProblem.load();
    if (!problem)
        return result;
    TChessProblem& pr = *problem;
    void* window = sw.m_hMainWindow.load();
    const uint8_t useSolvedDb = sw.m_bUseSolvedDatabase.load();

    // 2. The mirror test never runs inside the special modes.
    const uint8_t mirrorTest = sw.m_bMirrorTest.exchange(0);
    struct TPutBack {
        std::atomic<uint8_t>& m_Switch;
        uint8_t m_nValue;
        ~TPutBack() { m_Switch.store(m_nValue); }
    } putBack{sw.m_bMirrorTest, mirrorTest};

    // Clears the problem's record pointer on every way out.
    struct TControlPointer {
        TChessProblem& m_Problem;
        TControlPointer(TChessProblem& problem, const TBruteForceControl& control) : m_Problem(problem)
        {
            m_Problem.m_pForcedSettings = reinterpret_cast<const uint8_t*>(&control);
        }
        ~TControlPointer() { m_Problem.m_pForcedSettings = nullptr; }
    };

    uint64_t questionTime = sw.m_nQuestionTimeMs.load();
    // 3.
    const bool hybridWanted = sw.m_nSolveMode.load() == 2 || (pr.m_nOptionFlags & OPT_HYBRIDBRUTEFORCE);
    pr.m_nHybridMode = hybridWanted ? 1 : 0;
    // 4.
    if (hybridWanted) {
        pr.m_nSolveMode = 5;
        const TBruteForceControl hybrid{0xFF, 1, -1, -1, -1, -1, 0};
        {
            TControlPointer pointer(pr, hybrid);
            result = SolveProblem(&pr, window, elapsed, useSolvedDb, dbInfo, &questionTime, 0, 0, RestartSolveClock,
                                  &sw.m_bTimedOut);
        }
        if (TAggregatedTemporaryChessboardRegister* reg = pr.m_TemporaryRegister) {
            TExclusiveLockGuard lock(&reg->m_Lock);
            for (auto& [key, sub] : reg->m_SubRegisters)
                delete sub;
            reg->m_SubRegisters.clear();
            reg->m_References.clear();
            reg->m_nSubRegisterElementCount.store(0);
            reg->m_nSubRegisterItems.store(0);
        }
    }
    sw.m_nQuestionTimeMs.store(questionTime);
    // 5.
    if (!hybridWanted || (!pr.m_bStoppedByTimeLimit && !sw.m_bTimedOut)) {
        TRestoreValue<uint8_t> noQuestion(pr.m_bBruteForceRun, 1);  // the no-question flag
        pr.m_bBruteForcePass = 1;
        if (pr.m_nHybridMode == 1)
            pr.m_nHybridMode = 2;
        pr.m_nSolveMode = 6;
        pr.m_nRequestedSolveMode = 2;
        sw.m_nShownWorkerSlot.store(-1);
        const TBruteForceControl brute{0, 1, 2, 0, INT64_MAX, 1, 2};
        TControlPointer pointer(pr, brute);
        if (g_SolveWindowServices.m_pfnResetDisplayForProblem)
            g_SolveWindowServices.m_pfnResetDisplayForProblem(pr.m_nNumber);
        else
            ResetSolveStateForSearch(pr, 0);
        const uint64_t before = elapsed ? *elapsed : 0;
        result = SolveProblem(&pr, window, elapsed, useSolvedDb, dbInfo, nullptr, 0, 0, RestartSolveClock,
                              &sw.m_bTimedOut);
        if (elapsed)
            *elapsed += before;
    }
    return result;
}
