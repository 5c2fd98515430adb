// Solving from the window, without the window: the registry of running
// solves, the solving thread with its status line, stop, pause and resume,
// and the per-problem solve clocks. The window installs its notifications
// and draws what they report; the tests drive it without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/small_sets.h"

struct TChessProblem;
struct TChessboard;

// What the solve tells the window. Both run on the solving thread; the
// window hands them over to its own thread.
struct TWindowSolveEvents {
    // The status line changed (UTF-8).
    std::function<void(const std::string& status)> m_OnStatus;
    // The solve of the problem has ended (found keys, empty when none or
    // stopped); it is no longer registered when this runs.
    std::function<void(uint32_t number, const TMoveList& keys)> m_OnEnded;
    // Black's best defence of a shown position was found (the null move
    // when there is none, or the search was stopped before naming one); the
    // problem is no longer registered when this runs.
    std::function<void(uint32_t number, const TMove& defence)> m_OnDefence;
    // The analysis of a shown position has ended with the moves to play on
    // it: the mating moves of its shortest mate, or the engine's move
    // (empty when none or stopped).
    std::function<void(uint32_t number, const TMoveList& moves)> m_OnPositionSolved;
    // The solve failed: the caption is "An error occurred".
    std::function<void(uint32_t number, const std::string& error)> m_OnError;
};
void SetWindowSolveEvents(TWindowSolveEvents events);

// The moves of a result written one after the other with ", " between, each
// with its mark for the position it reaches ("x", "++", "+", "="); "no
// solution" for an empty list when noSolutionText.
std::string FormatMoveList(const TChessboard& start, const TMoveList& moves, bool noSolutionText);

// Starts a solve of the problem's start position on a solving thread of the
// shell; allSolutions asks for every key whatever the problem's options say
// (which stay unchanged). False when that problem is being solved already.
bool StartWindowSolve(TChessProblem& problem, bool allSolutions);
// Starts the search for Black's best defence in position (Black to move,
// plies left even and not 0) on a solving thread; the position is copied
// first, so the caller may change it meanwhile. The status line names the
// defence; stop, pause and resume act on it as on a solve. False when that
// problem is being solved already or the position has Black not to move.
bool StartWindowDefence(TChessProblem& problem, const TChessboard& position);
// Starts the solve of a shown position (White to move, an odd number of
// plies left) on a solving thread: the White moves that mate in the fewest
// plies, all of them with allSolutions. The position is copied first. False
// when that problem is being solved already or the position does not fit.
bool StartWindowSolveFromPosition(TChessProblem& problem, const TChessboard& position, bool allSolutions);
// Starts the choice of the program's own move for the side to move of a
// shown position (problems that ask for a move); the status says
// "...wait..." meanwhile and then names the move. False at once when a move
// is being chosen already (the registry untouched) or the problem is being
// solved.
bool StartWindowEngineMove(TChessProblem& problem, const TChessboard& position);
// Asks the solve to stop; the status says "Stop pending..." until its
// thread ends. False when the problem is not being solved.
bool StopWindowSolve(TChessProblem& problem);
// Pause and resume of all workers of the problem's solve; the clock stops
// while paused. False when nothing changed.
bool PauseWindowSolve(TChessProblem& problem);
bool ResumeWindowSolve(TChessProblem& problem);

bool IsSolvingProblem(uint32_t number);
bool IsStopPending(uint32_t number);
bool IsSolvePaused(uint32_t number);
// Registered solves (a solve leaves the registry before its end is told).
size_t RunningSolveCount();
// Solves running unpaused, which the icon animation shows.
int AnimatingSolveCount();
// Solves paused.
int PausedSolveCount();

// Seconds of a problem's solve clock (0 before its first solve; the last
// time stays after the solve). ClockTick adds one second while the problem
// is solved and not paused; the window's clock timer of that problem calls it.
int SolveClockSeconds(uint32_t number);
void ClockTick(uint32_t number);

// The regression run: every problem of the collection, in ascending order
// of number, solved one after the other on one solving thread; the solve
// compares its keys with the expected answers and appends its line to
// RegressionTest.log (the previous log becomes RegressionTest.log.BAK).
// quick limits each solve to 64 seconds; mirror solves every problem a
// second time on its mirrored position (not for NOMIRROR problems). False
// when a solve or a run is going on. The problems must outlive the run.
bool StartRegressionRun(const std::vector<TChessProblem*>& problems, bool quick, bool mirror = false);
// Ends the run after the problem being solved, which is asked to stop.
void StopRegressionRun();
bool IsRegressionRunning();
