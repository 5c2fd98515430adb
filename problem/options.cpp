#include "problem/options.h"


#include "platform/system.h"

namespace {

uint64_t PercentOfPhysicalMemoryMB(int percent)
{
    const uint64_t total = platform::GetMemoryStatus().m_nTotalPhysical;
    return total / (1024 * 1024) * static_cast<uint64_t>(percent) / 100;
}

}  // namespace

int g_nLogMoves = 0;
int g_nSchedulerThreadPool = 1;
int g_nCustomScheduler = 1;
int g_nSchedulerLevels = 5;
int g_nQuickMode = 1;
int g_nMultithreadingLevels = 1;
int g_nUseMainVariantAsSortIndications = 0;
uint64_t g_nMaxMemForTempRegMB = PercentOfPhysicalMemoryMB(20);
int g_nMaxMemRatioForPrecalculatedData = 20;
int g_nUsePredefinedIndications = 0;
int CommentCompatibilityMode = 0;
int g_nMaxCollectionFileMB = 64;
int g_nWarningOnLichessDataRepetition = 0;
int g_nObserverLevels = 0;
std::atomic<int> g_nLichessLevels{1};
int g_nWarnAboutSecondInstanceOfProgram = 2;
int g_nPromptHeuristics = 0;
int g_nLetAnalyzeTheSameMoveInTwoThreads = 1;
int g_nShowMainVariant = 1;
int g_nTryRelaxSpecialHeuristicsLog = 0;
int g_nMinimizeToTray = 2;
int g_nAskForGlobalRegisterRecompression = 0;
int g_nUseDataPackedForRandomAccess = 2;
int g_nGlobalRegisterForceDiskAccess = 1;
std::wstring g_sPrecalcPath;
int g_nAskIfSaveAfterDecompressAllToMem = 0;
int g_nCustomizedVersion = 0;
int g_nEnableManualEngineControl = 0;
int g_nScalingWarningDismissed = 0;
unsigned g_nThreadsPerLevel = 0;
uint64_t g_nWorkerPoolMemLimitMB = PercentOfPhysicalMemoryMB(20);
uint64_t g_nPrecalcMemoryBytes = 0;
std::string g_sLichessHost = "tablebase.lichess.ovh";
int g_nLichessPort = 80;
std::string g_sMessageChannelHost;
int g_nMessageChannelPort = 80;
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
