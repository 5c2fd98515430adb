// Program options, with the defaults of options.ini, section "chess".
// ReadOptionsIni (problem/options_ini.h) fills them once at start; until
// then they keep their defaults.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/file_utils.h"
#include "platform/text_utils.h"

extern int g_nLogMoves;                          // "LogMoves", default 0
extern int g_nSchedulerThreadPool;               // "SchedulerThreadPool", default 1
extern int g_nCustomScheduler;                   // "CustomScheduler", default 1
extern int g_nSchedulerLevels;                   // "SchedulerLevels", default 5 (a problem keeps it plus one)
extern int g_nQuickMode;                         // "QuickMode", default 1
extern int g_nMultithreadingLevels;              // "MultithreadingLevels", default 1
extern int g_nUseMainVariantAsSortIndications;   // "UseMainVariantAsSortIndications", default 0
extern uint64_t g_nMaxMemForTempRegMB;           // "MaxMemRatioForTempReg" (default 20 %), kept in MB
extern int g_nMaxMemRatioForPrecalculatedData;   // "MaxMemRatioForPrecalculatedData", default 20
extern int g_nUsePredefinedIndications;          // "UsePredefinedIndications", default 0
extern int CommentCompatibilityMode;          // "CommentCompatibilityMode", default 0
extern int g_nWarningOnLichessDataRepetition;   // "WarningOnLichessDataRepetition", default 0
extern int g_nObserverLevels;                    // "ObserverLevels", default 0
// "LichessLevels", default 1: how many move levels of an analysis may take
// online answers; 0 off while solving, -1 off for the shown position too.
// Read by search and lookup threads while the shell may change it.
extern std::atomic<int> g_nLichessLevels;
extern int g_nWarnAboutSecondInstanceOfProgram;  // "WarnAboutSecondInstanceOfProgram", default 2
extern int g_nPromptHeuristics;                  // "PromptHeuristics", default 0
extern int g_nLetAnalyzeTheSameMoveInTwoThreads; // "LetAnalyzeTheSameMoveInTwoThreads", default 1
extern int g_nShowMainVariant;                   // "ShowMainVariant", default 1
extern int g_nTryRelaxSpecialHeuristicsLog;      // "TryRelaxSpecialHeuristicsLog", default 0
extern int g_nMinimizeToTray;                    // "MinimizeToTray", default 2
extern int g_nAskForGlobalRegisterRecompression; // "AskForGlobalRegisterRecompression", default 0
extern int g_nUseDataPackedForRandomAccess;      // "UseDataPackedForRandomAccess", default 2
extern int g_nGlobalRegisterForceDiskAccess;     // "GlobalRegisterForceDiskAccess", default 1
extern std::wstring g_sPrecalcPath;              // "PrecalcPath", default empty (at most 254 characters)
extern int g_nAskIfSaveAfterDecompressAllToMem;  // "AskIfSaveAfterDecompressAllToMem", default 0
extern int g_nCustomizedVersion;                 // "CustomizedVersion", default 0
extern int g_nEnableManualEngineControl;         // "EnableManualEngineControl", default 0
extern int g_nScalingWarningDismissed;           // "ScalingWarningDismissed", default 0
// Threads per multithreading level; 0 means one per physical core. No key:
// only the start-up's layout for large machines sets it.
extern unsigned g_nThreadsPerLevel;
// The worker pool's own memory limit: always 20 % of the physical memory, in MB.
extern uint64_t g_nWorkerPoolMemLimitMB;
// Budget of loaded precalculated data in bytes ("MaxMemRatioForPrecalculatedData"
// percent of the physical memory).
extern uint64_t g_nPrecalcMemoryBytes;
// The servers of the online tablebase and of the message channel: keys of
// their own ("LichessHost", "LichessPort", "MessageChannelHost",
// "MessageChannelPort"), read but never written by the program. An empty
// host switches the service off.
extern std::string g_sLichessHost;               // default "tablebase.lichess.ovh"
extern int g_nLichessPort;                       // default 80
extern std::string g_sMessageChannelHost;        // default empty: no message channel
extern int g_nMessageChannelPort;                // default 80
// Largest collection file the reader takes, in MB (values below 1 count as
// 1); a file beyond it is refused before it is read.
extern int g_nMaxCollectionFileMB;               // "MaxCollectionFileMB", default 64

// LanguageId ("LanguageId", default 1) is declared with the texts it
// chooses, in platform/text_utils.h; ProgramDirectory with the paths built on
// it, in board/file_utils.h.

// Set when the main window closes.
extern bool ProgramClosing;

// Gives every option above its default (g_nMaxMemForTempRegMB from the machine's
// physical memory).
void SetDefaultOptions();
