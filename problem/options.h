// Program options the problem and collection code read, with the defaults of
// options.ini, section "chess". The application shell fills them once at
// start; until it exists they keep their defaults.
#pragma once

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
