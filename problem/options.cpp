#include "problem/options.h"


#include "platform/system.h"

namespace {

uint64_t PercentOfPhysicalMemoryMB(int percent)
{
    const uint64_t total = platform::GetMemoryStatus().m_nTotalPhysical;
    return total / (1024 * 1024) * static_cast<uint64_t>(percent) / 100;
}

}  // namespace

// Every option takes its value from SetDefaultOptions below, the one place
// that holds the defaults; it runs once as this file is initialised.
int g_nLogMoves;
int g_nSchedulerThreadPool;
int g_nCustomScheduler;
int g_nSchedulerLevels;
int g_nQuickMode;
int g_nMultithreadingLevels;
int g_nUseMainVariantAsSortIndications;
uint64_t g_nMaxMemForTempRegMB;
int g_nMaxMemRatioForPrecalculatedData;
int g_nUsePredefinedIndications;
int CommentCompatibilityMode;
int g_nMaxCollectionFileMB;
int g_nWarningOnLichessDataRepetition;
int g_nObserverLevels;
std::atomic<int> g_nLichessLevels{0};
int g_nWarnAboutSecondInstanceOfProgram;
int g_nPromptHeuristics;
int g_nLetAnalyzeTheSameMoveInTwoThreads;
int g_nShowMainVariant;
int g_nTryRelaxSpecialHeuristicsLog;
int g_nMinimizeToTray;
int g_nAskForGlobalRegisterRecompression;
int g_nUseDataPackedForRandomAccess;
int g_nGlobalRegisterForceDiskAccess;
std::wstring g_sPrecalcPath;
int g_nAskIfSaveAfterDecompressAllToMem;
int g_nCustomizedVersion;
int g_nEnableManualEngineControl;
int g_nScalingWarningDismissed;
unsigned g_nThreadsPerLevel;
uint64_t g_nWorkerPoolMemLimitMB;
uint64_t g_nPrecalcMemoryBytes;
std::string g_sLichessHost;
int g_nLichessPort;
std::string g_sMessageChannelHost;
int g_nMessageChannelPort;
bool ProgramClosing = false;

void SetDefaultOptions()
{
    g_nLogMoves = 0;
    g_nSchedulerThreadPool = 1;
    g_nCustomScheduler = 1;
    g_nSchedulerLevels = 5;
    g_nQuickMode = 1;
    g_nMultithreadingLevels = 1;
    g_nUseMainVariantAsSortIndications = 0;
    g_nMaxMemForTempRegMB = PercentOfPhysicalMemoryMB(20);
    g_nMaxMemRatioForPrecalculatedData = 20;
    g_nUsePredefinedIndications = 0;
    CommentCompatibilityMode = 0;
    g_nMaxCollectionFileMB = 64;
    g_nWarningOnLichessDataRepetition = 0;
    g_nObserverLevels = 0;
    g_nLichessLevels = 1;
    g_nWarnAboutSecondInstanceOfProgram = 2;
    g_nPromptHeuristics = 0;
    g_nLetAnalyzeTheSameMoveInTwoThreads = 1;
    g_nShowMainVariant = 1;
    g_nTryRelaxSpecialHeuristicsLog = 0;
    g_nMinimizeToTray = 2;
    g_nAskForGlobalRegisterRecompression = 0;
    g_nUseDataPackedForRandomAccess = 2;
    g_nGlobalRegisterForceDiskAccess = 1;
    g_sPrecalcPath.clear();
    g_nAskIfSaveAfterDecompressAllToMem = 0;
    g_nCustomizedVersion = 0;
    g_nEnableManualEngineControl = 0;
    g_nScalingWarningDismissed = 0;
    g_nThreadsPerLevel = 0;
    g_nWorkerPoolMemLimitMB = PercentOfPhysicalMemoryMB(20);
    g_nPrecalcMemoryBytes = 0;
    g_sLichessHost = "tablebase.lichess.ovh";
    g_nLichessPort = 80;
    g_sMessageChannelHost.clear();
    g_nMessageChannelPort = 80;
    LanguageId = 1;
}

namespace {

// Runs after the definitions above (one file initialises in order).
const bool g_bDefaultsSet = (SetDefaultOptions(), true);

}  // namespace
