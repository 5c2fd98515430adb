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
    LanguageId = 1;
}
