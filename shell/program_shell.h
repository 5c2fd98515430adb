// What both front ends stand on at start and at exit, without a window:
// the instance lock, the message channel, the options, the program log and
// the online service; the solving threads and an orderly shutdown.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

struct TChessProblem;

struct TProgramStart {
    // The window tells a further instance about its read-only caches in a
    // message box; the console does not.
    bool m_bShowFurtherInstanceNote = true;
    // The console does not fetch the maker's messages.
    bool m_bReadMessageChannel = true;
    // The window offers to resume an analysis whose program was closed
    // forcibly; the console leaves the auto-save alone.
    bool m_bCheckAutoSave = true;
    // The window fills the temporary register's pools on two threads, so
    // that the first solve finds ready buckets; the console allocates on
    // demand.
    bool m_bPrefillPools = true;
    // Where the instance lock lies; empty: the user's runtime folder.
    std::string m_sLockFolder;
};

// The name of the lock every instance of the program takes.
constexpr const char* InstanceLockName = "TarnvaleByQuillfeather";

// Start-up in order: the instance lock (a further instance reads the
// .lichess files only), the message channel, options.ini from the program
// directory, the thread layout of large machines, the online service of the
// options, "Program opened (path)" in the program log, the pool pre-fill
// and the auto-save check.
void StartProgram(const TProgramStart& start);
// Entries of each register pool made ready at start: half of 4,194,304 in a
// first instance on a machine with at least 15 GiB, else half of 524,288.
size_t PoolPrefillTarget(bool firstInstance, uint64_t totalPhysicalBytes);
// Fills both pools with that many entries on two threads; shutdown stops
// and joins them.
void StartPoolPrefill(size_t entries);

// The auto-save check of the start: when an auto-saved register exists
// whose record names no running process with the same executable (this
// process counts as closed too), tells so; with the auto-saved collection
// present it asks whether to resume. True when the user chose to resume.
bool CheckAutoSaveAtStart();
// What the start's check decided.
bool ResumeAutoSaveChosen();

// The note shown to a further instance, in the given language.
std::wstring FurtherInstanceNote(int languageId);

// Runs body (a solve of problem) on a thread of its own that shutdown can
// stop and wait for.
void StartSolvingThread(TChessProblem& problem, std::function<void()> body);
// The text of a caught exception: a chess fault's message, a thrown text,
// a standard exception's what(), or "unknown error".
std::string ExceptionText(const std::exception_ptr& error);
// Joins the solving threads that have ended (each once).
void JoinEndedSolvingThreads();
// Solving threads still running.
int SolvingThreadsRunning();

// Ends the program's work: marks the program closing, asks every running
// solve to stop, waits at most timeoutMs for the solving threads and the
// online lookups, and writes "Program close (path)" to the program log.
// True when every thread has ended.
bool ShutdownProgram(uint32_t timeoutMs);
// Leaves the process with status: normally when everything ended; else at
// once, after flushing the standard streams, without the destructors of
// static objects that threads still running might be using.
[[noreturn]] void ExitProgram(int status, bool everythingEnded);
