#include "shell/window_solve.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <chrono>
#include <thread>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "board/notation.h"
#include "board/validation.h"
#include "engine/search/solve_bookkeeping.h"
#include "engine/search/solve_problem.h"
#include "platform/file_utils.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/options.h"
#include "problem/display_services.h"
#include "problem/problem_registers.h"
#include "problem/variants.h"
#include "shell/black_defence.h"
#include "shell/current_solve.h"
#include "shell/engine_move.h"
#include "shell/program_shell.h"
#include "shell/threats.h"
#include "shell/window_texts.h"

namespace {

std::mutex g_RegistryMutex;
std::set<uint32_t> g_RunningSolves;
std::set<uint32_t> g_StopPendingSolves;
std::set<uint32_t> g_PausedSolves;
std::map<uint32_t, int> g_ClockSeconds;
// Each solve's own number, so that a stop meant for one solve never reaches
// the next solve of the same problem.
std::map<uint32_t, uint64_t> g_SolveGenerations;
uint64_t g_nLastGeneration = 0;
std::atomic<int> g_AnimatingSolves{0};
std::atomic<int> g_PausedSolveCount{0};

std::atomic<bool> g_bRegressionRunning{false};
std::atomic<TChessProblem*> g_pRegressionProblem{nullptr};

std::mutex g_EventsMutex;
TWindowSolveEvents g_Events;

TWindowSolveEvents Events()
{
    std::lock_guard<std::mutex> lock(g_EventsMutex);
    return g_Events;
}

void TellStatus(const std::string& status)
{
    if (auto events = Events(); events.m_OnStatus)
        events.m_OnStatus(status);
}

// Takes the problem out of every set of the registry; a paused solve that
// ends no longer counts as paused, a running one no longer animates.
void Unregister(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    if (g_PausedSolves.erase(number))
        --g_PausedSolveCount;
    else if (g_RunningSolves.count(number))
        --g_AnimatingSolves;
    g_RunningSolves.erase(number);
    g_StopPendingSolves.erase(number);
}

// A solving thread's exception: logged, the problem unregistered, the
// status emptied and the error told. Called from inside the catch.
void TellFailure(uint32_t number, const std::string& what)
{
    const std::string text = ExceptionText(std::current_exception());
    platform::ui::WriteProgramLog(what + std::to_string(number) + " failed: " + text);
    Unregister(number);
    TellStatus("");
    if (auto events = Events(); events.m_OnError)
        events.m_OnError(number, text);
}

// The body of the solving thread. Every exception is caught here: one that
// left the thread would end the whole program. The problem leaves the
// registry whatever happens, so that the window never waits for a solve
// that is gone.
void RunSolve(TChessProblem& problem)
{
    const uint32_t number = problem.m_nNumber;
    try {
        uint64_t elapsed = 0;
        uint64_t questionTime = 0;
        uint8_t timedOut = 0;
        TSolvedDbInfo dbInfo{};
        StartRegisterSetNoFiles(problem.m_StartRegister, true);
        TMoveList keys;
        if (!IsStopPending(number))
            keys = SolveProblem(&problem, nullptr, &elapsed, 0, &dbInfo, &questionTime, 0, 0,
                                            RestartSolveClock, &timedOut);
        const bool stopped = IsStopPending(number);
        // What the first key threatens (a mate problem after a quiet key).
        TThreatMap threats;
        if (!stopped && keys.Size() > 0 && problem.m_nType == 1)
            FindThreatAfterWhiteMove(*problem.m_pStartBoard, keys.m_Moves.front(), threats);
        const std::string text = SolveStatusText(FormatMoveList(*problem.m_pStartBoard, keys, !stopped), elapsed,
                                                 FormatThreatsText(threats, true));
        Unregister(number);
        TellStatus(text);
        if (auto events = Events(); events.m_OnEnded)
            events.m_OnEnded(number, keys);
    } catch (...) {
        TellFailure(number, "Solving problem ");
    }
}

// One move's text on the position it is played from, with the mark of the
// position it reaches.
std::string OneMoveText(const TChessboard& position, const TMove& move)
{
    TMoveList one;
    one.Add(move);
    return FormatMoveList(position, one, false);
}

// The run's checks of Black's best defence along the problem's main
// variant, after the solve found its key. The key found is played, Black's
// best defence is found and compared with the variant's next move; with the
// auxiliary checks asked for, the variant's next White move is played and
// the following defence compared as well, up to the problem's check count.
// The first difference is logged and ends the checks.
void CheckMainVariantDefences(TChessProblem& problem, const TMoveList& keys)
{
    if (!(problem.m_nOptionFlags & (OPT_GUICHECKBESTDEFENCE | OPT_GUICHECKBESTDEFENCEANDAUX)) || keys.Size() == 0)
        return;
    const TVariant* main = MainVariant(problem.m_Variants);
    if (!main || main->m_vMoves.size() < 2)
        return;
    const bool deep = (problem.m_nOptionFlags & OPT_GUICHECKBESTDEFENCEANDAUX) != 0;
    const size_t checks = deep ? static_cast<size_t>(std::max<int16_t>(problem.m_nGuiCheckDepth, 1)) : 1;
    const TChessboard* position = PlayMove(problem.m_pStartBoard, keys.m_Moves.front());
    for (size_t check = 0; check < checks && position && g_bRegressionRunning.load(); ++check) {
        const size_t entry = 2 * check + 1;
        if (entry >= main->m_vMoves.size() || position->m_nMoves == 0)
            return;
        const TBlackDefence found = FindBlackDefence(problem, *position);
        const TMove& expected = main->m_vMoves[entry].m_Move;
        if (!IsSameMove(found.m_Defence, expected)) {
            WriteRegressionLog(problem, "Test #" + std::to_string(problem.m_nNumber) +
                                            " Failed: Error in best defence:\n\nexpected " +
                                            OneMoveText(*position, expected) + "\nfound " +
                                            OneMoveText(*position, found.m_Defence) + "\n");
            return;
        }
        position = PlayMove(position, found.m_Defence);
        if (!position || entry + 1 >= main->m_vMoves.size())
            return;
        const TMove& nextWhite = main->m_vMoves[entry + 1].m_Move;
        // With the auxiliary checks, White's next move is found by a solve
        // of the position reached and compared with the variant's.
        if (deep && position->m_nMoves > 0 && g_bRegressionRunning.load()) {
            const TCurrentSolve aux = SolveFromCurrentPosition(problem, *position, false);
            const TMove found = aux.m_Solutions.Size() > 0 ? aux.m_Solutions.m_Moves.front() : TMove{};
            if (!IsSameMove(found, nextWhite)) {
                WriteRegressionLog(problem, "Test #" + std::to_string(problem.m_nNumber) +
                                                " Failed: Error in auxMate:\n\nexpected " +
                                                OneMoveText(*position, nextWhite) + "\nfound " +
                                                OneMoveText(*position, found) + "\n");
                return;
            }
        }
        position = PlayMove(position, nextWhite);
    }
}

// The body of the defence thread: like a solve's, every exception is
// caught and the problem leaves the registry whatever happens.
void RunDefence(TChessProblem& problem, TChessboard& position)
{
    const uint32_t number = problem.m_nNumber;
    try {
        TBlackDefence found;
        if (!IsStopPending(number))
            found = FindBlackDefence(problem, position);
        const bool stopped = found.m_bStopped || IsStopPending(number);
        const bool named = found.m_Defence.m_nFrom != found.m_Defence.m_nTo;
        const TDefenceOutcome outcome = found.m_bPreventsShortMate ? TDefenceOutcome::PreventsShortMate
                                        : found.m_bSingleReply     ? TDefenceOutcome::OnlyReply
                                        : found.m_nVerdict > 0 ? TDefenceOutcome::AllMated
                                                               : TDefenceOutcome::Refuted;
        // A stopped search shows only what it proved: a refutation it named.
        const bool shown = named && (!stopped || found.m_bSingleReply || found.m_bRefutationFound);
        std::string text;
        if (shown) {
            ValidatePositionQuiet(position, true);
            text = DefenceStatusText(stopped && !found.m_bSingleReply ? TDefenceOutcome::Refuted : outcome,
                                     OneMoveText(position, found.m_Defence), stopped && !found.m_bSingleReply);
            if (found.m_bFromRegister)
                text += FromRegisterText();
        } else {
            text = stopped ? "Analysis stopped by user" : "No valid move found";
            found.m_Defence = TMove{};
        }
        Unregister(number);
        TellStatus(text);
        if (auto events = Events(); events.m_OnDefence)
            events.m_OnDefence(number, found.m_Defence);
    } catch (...) {
        TellFailure(number, "Black's defence in problem ");
    }
}

// The body of the thread solving a shown position; like a solve's, every
// exception is caught and the problem leaves the registry whatever happens.
void RunSolveFromPosition(TChessProblem& problem, TChessboard& position, bool allSolutions)
{
    const uint32_t number = problem.m_nNumber;
    try {
        const auto begin = std::chrono::steady_clock::now();
        TCurrentSolve found;
        if (!IsStopPending(number))
            found = SolveFromCurrentPosition(problem, position, allSolutions);
        const auto elapsed = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count());
        const bool stopped = found.m_bStopped || IsStopPending(number);
        ValidatePositionQuiet(position, true);
        TThreatMap threats;
        if (!stopped && found.m_Solutions.Size() > 0 && problem.m_nType == 1)
            FindThreatAfterWhiteMove(position, found.m_Solutions.m_Moves.front(), threats);
        std::string text;
        if (found.m_bFromRegister)
            text = (found.m_sRegisterText.empty() ? std::string(NoSolutionText()) : found.m_sRegisterText) +
                   FromRegisterText() + FormatThreatsText(threats, true);
        else
            text = SolveStatusText(FormatMoveList(position, found.m_Solutions, !stopped), elapsed,
                                   FormatThreatsText(threats, true));
        Unregister(number);
        TellStatus(text);
        if (auto events = Events(); events.m_OnPositionSolved)
            events.m_OnPositionSolved(number, found.m_Solutions);
    } catch (...) {
        TellFailure(number, "Solving a position of problem ");
    }
}

// Enters the problem into the registry of running solves with a fresh
// clock; false when it is there already.
bool RegisterSolve(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    if (!g_RunningSolves.insert(number).second)
        return false;
    g_ClockSeconds[number] = 0;
    g_SolveGenerations[number] = ++g_nLastGeneration;
    ++g_AnimatingSolves;
    return true;
}

// The body of the engine-move thread: the move chosen for the side to move
// is told (empty when there is none); the turn is given back on every way
// out.
void RunEngineMove(TChessProblem& problem, TChessboard& position)
{
    const uint32_t number = problem.m_nNumber;
    try {
        TMoveList moves;
        ChooseEngineMove(position, moves);
        std::string text;
        if (moves.Size() > 0 && ValidatePositionQuiet(position, true))
            text = LongMoveText(position, moves.m_Moves.front());
        Unregister(number);
        ReleaseEngineMoveTurn();
        TellStatus(text);
        if (auto events = Events(); events.m_OnPositionSolved)
            events.m_OnPositionSolved(number, moves);
    } catch (...) {
        ReleaseEngineMoveTurn();
        TellFailure(number, "The engine's move in problem ");
    }
}

// Registers the problem and runs body on a solving thread over a copy of
// the shown position, built on that thread, so that the window may change
// its own position meanwhile. False when the problem is being solved.
bool StartShownPositionThread(TChessProblem& problem, const TChessboard& position,
                              std::function<void(TChessboard&)> body, const char* status = InitialCheckStatusText())
{
    if (!RegisterSolve(problem.m_nNumber))
        return false;
    std::array<uint8_t, 64> squares;
    std::memcpy(squares.data(), position.m_Squares, squares.size());
    const uint16_t plies = position.m_nMoves;
    TellStatus(status);
    StartSolvingThread(problem, [&problem, squares, plies, body = std::move(body)] {
        std::unique_ptr<TOwnedChessboard> copy;
        try {
            copy = std::make_unique<TOwnedChessboard>();
        } catch (...) {
            TellFailure(problem.m_nNumber, "Analysis of problem ");
            return;
        }
        TChessboard& board = **copy;
        std::memcpy(board.m_Squares, squares.data(), squares.size());
        board.m_nMoves = board.m_nRootMoves = plies;
        body(board);
    });
    return true;
}

}  // namespace

bool StartWindowDefence(TChessProblem& problem, const TChessboard& position)
{
    if (position.IsWhiteToMove() || position.m_nMoves == 0 || position.m_nMoves % 2 != 0)
        return false;
    return StartShownPositionThread(problem, position,
                                    [&problem](TChessboard& copy) { RunDefence(problem, copy); });
}

bool StartWindowSolveFromPosition(TChessProblem& problem, const TChessboard& position, bool allSolutions)
{
    if (!position.IsWhiteToMove() || position.m_nMoves % 2 == 0)
        return false;
    return StartShownPositionThread(problem, position, [&problem, allSolutions](TChessboard& copy) {
        RunSolveFromPosition(problem, copy, allSolutions);
    });
}

bool StartWindowEngineMove(TChessProblem& problem, const TChessboard& position)
{
    // A request while a move is being chosen ends at once and leaves the
    // registry as it is.
    if (!TakeEngineMoveTurn(problem))
        return false;
    if (!StartShownPositionThread(
            problem, position, [&problem](TChessboard& copy) { RunEngineMove(problem, copy); },
            EngineWaitStatusText())) {
        ReleaseEngineMoveTurn();
        return false;
    }
    return true;
}

void SetWindowSolveEvents(TWindowSolveEvents events)
{
    std::lock_guard<std::mutex> lock(g_EventsMutex);
    g_Events = std::move(events);
}

std::string FormatMoveList(const TChessboard& start, const TMoveList& moves, bool noSolutionText)
{
    std::string text;
    for (const TMove& move : moves.m_Moves) {
        if (!text.empty())
            text += ", ";
        TMoveList one;
        one.Add(move);
        text += SolutionsText(start, one);
        if (const TChessboard* after = PlayMove(&start, move)) {
            text += platform::ui::ToUtf8(MoveSuffix(*after));
            // A key that mates says whether the mate is a model or an ideal one.
            if (const uint8_t grade = IsTerminalPosition(after, true); grade >= 2)
                text += platform::ui::ToUtf8(MateKindSuffix(grade));
        }
    }
    if (text.empty() && noSolutionText)
        text = NoSolutionText();
    return text;
}

bool StartWindowSolve(TChessProblem& problem, bool allSolutions)
{
    if (!RegisterSolve(problem.m_nNumber))
        return false;
    // All solutions are asked for through the solve's mode, preset for this
    // solve (bit 8), so that the problem's own options, which are saved with
    // the collection, stay as they are; a single-solution request keeps the
    // mode the options give.
    if (allSolutions)
        problem.m_nSolveMode = static_cast<uint8_t>((problem.m_nThreads > 1 ? 6 : 2) | 8);
    // Told before the thread starts, so that a stop asked for at once is
    // told after it.
    TellStatus(InitialCheckStatusText());
    StartSolvingThread(problem, [&problem] { RunSolve(problem); });
    return true;
}

// Whether the solve of that generation still runs with its stop pending.
bool StopStillPending(uint32_t number, uint64_t generation)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    const auto it = g_SolveGenerations.find(number);
    return g_StopPendingSolves.count(number) && it != g_SolveGenerations.end() && it->second == generation;
}

bool StopWindowSolve(TChessProblem& problem)
{
    const uint32_t number = problem.m_nNumber;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        if (!g_RunningSolves.count(number) || g_StopPendingSolves.count(number))
            return false;
        g_StopPendingSolves.insert(number);
        generation = g_SolveGenerations[number];
        // A paused solve that is stopped runs again until it ends, so the
        // counters of the icons stay balanced.
        if (g_PausedSolves.erase(number)) {
            --g_PausedSolveCount;
            ++g_AnimatingSolves;
        }
    }
    problem.RequestStop();
    TellStatus(StopPendingStatusText());
    // The search clears the problem's interrupt state when its root begins,
    // so a stop asked for just before would be lost: the request is repeated
    // until that solve has ended.
    StartSolvingThread(problem, [&problem, number, generation] {
        while (StopStillPending(number, generation)) {
            problem.RequestStop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    return true;
}

// Holds a pause of that solve: the search clears the problem's interrupt
// state when its root begins, so a pause pressed before would be lost. The
// level is raised again while the solve stays paused; the check and the
// raise hold the registry's lock, which resume and stop take to end the
// pause, so a resumed solve is never paused again by this.
void HoldPause(TChessProblem& problem, uint32_t number, uint64_t generation)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(g_RegistryMutex);
            const auto it = g_SolveGenerations.find(number);
            if (!g_PausedSolves.count(number) || it == g_SolveGenerations.end() || it->second != generation)
                return;
            if (problem.m_nInterrupt.load() == 0)
                problem.RaiseInterrupt(1, -1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool PauseWindowSolve(TChessProblem& problem)
{
    const uint32_t number = problem.m_nNumber;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        if (!g_RunningSolves.count(number) || g_PausedSolves.count(number) || g_StopPendingSolves.count(number))
            return false;
        if (!problem.RaiseInterrupt(1, -1))
            return false;
        g_PausedSolves.insert(number);
        --g_AnimatingSolves;
        ++g_PausedSolveCount;
        generation = g_SolveGenerations[number];
    }
    StartSolvingThread(problem, [&problem, number, generation] { HoldPause(problem, number, generation); });
    return true;
}

bool ResumeWindowSolve(TChessProblem& problem)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    const uint32_t number = problem.m_nNumber;
    if (!g_PausedSolves.count(number))
        return false;
    if (!problem.SetInterrupt(0, -1))
        return false;
    g_PausedSolves.erase(number);
    --g_PausedSolveCount;
    ++g_AnimatingSolves;
    return true;
}

bool IsSolvingProblem(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    return g_RunningSolves.count(number) != 0;
}

bool IsStopPending(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    return g_StopPendingSolves.count(number) != 0;
}

bool IsSolvePaused(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    return g_PausedSolves.count(number) != 0;
}

size_t RunningSolveCount()
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    return g_RunningSolves.size();
}

int AnimatingSolveCount() { return g_AnimatingSolves.load(); }
int PausedSolveCount() { return g_PausedSolveCount.load(); }

int SolveClockSeconds(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    const auto it = g_ClockSeconds.find(number);
    return it == g_ClockSeconds.end() ? 0 : it->second;
}

void ClockTick(uint32_t number)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    if (g_RunningSolves.count(number) && !g_PausedSolves.count(number))
        ++g_ClockSeconds[number];
}

bool StartRegressionRun(const std::vector<TChessProblem*>& problems, bool quick, bool mirror)
{
    if (problems.empty() || RunningSolveCount() != 0 || g_bRegressionRunning.exchange(true))
        return false;
    RotateRegressionLog();
    SolveSwitches().m_bRegressionRun.store(1);
    // The solve runs its mirrored pass while the switch is on.
    SolveSwitches().m_bMirrorTest.store(mirror ? 1 : 0);
    // Shutdown stops the solving thread through the first problem; the run
    // also ends between problems once the program closes.
    StartSolvingThread(*problems.front(), [problems, quick] {
        const uint32_t savedLimit = g_nSolveTimeLimitSeconds.load();
        if (quick)
            g_nSolveTimeLimitSeconds.store(64);
        std::vector<TChessProblem*> ordered = problems;
        std::sort(ordered.begin(), ordered.end(),
                  [](const TChessProblem* a, const TChessProblem* b) { return a->m_nNumber < b->m_nNumber; });
        for (TChessProblem* problem : ordered) {
            if (!g_bRegressionRunning.load() || ProgramClosing)
                break;
            if (problem->m_nType != 1)
                continue;
            g_pRegressionProblem.store(problem);
            try {
                uint64_t elapsed = 0, questionTime = 0;
                uint8_t timedOut = 0;
                TSolvedDbInfo dbInfo{};
                StartRegisterSetNoFiles(problem->m_StartRegister, true);
                const TMoveList keys = SolveProblem(problem, nullptr, &elapsed, 0, &dbInfo, &questionTime, 0, 1,
                                                    RestartSolveClock, &timedOut);
                CheckMainVariantDefences(*problem, keys);
            } catch (...) {
                WriteRegressionLog(*problem, "Test #" + std::to_string(problem->m_nNumber) + " failed: " +
                                                 ExceptionText(std::current_exception()) + "\n");
            }
            g_pRegressionProblem.store(nullptr);
        }
        g_nSolveTimeLimitSeconds.store(savedLimit);
        SolveSwitches().m_bMirrorTest.store(0);
        SolveSwitches().m_bRegressionRun.store(0);
        g_bRegressionRunning.store(false);
        TellStatus("");
    });
    return true;
}

void StopRegressionRun()
{
    if (!g_bRegressionRunning.exchange(false))
        return;
    if (TChessProblem* problem = g_pRegressionProblem.load())
        problem->RequestStop();
}

bool IsRegressionRunning() { return g_bRegressionRunning.load(); }
