#include "problem/options_ini.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "platform/system.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "problem/options.h"
#include "registers/global/packed_versions.h"
#include "registers/global/precalc_files.h"
#include "registers/temporary/register_settings.h"

namespace {

constexpr const char* Section = "chess";
// Longest PrecalcPath kept, in characters (the reader's buffer holds one more).
constexpr size_t PrecalcPathLimit = 254;

std::mutex g_OptionsPathMutex;  // guards the first reading of the program directory

// A key that is present reads as its leading decimal number, 0 when there is
// none (as the profile functions read "abc"); a missing key gives the default.
long long ReadInt(const std::string& path, const char* key, long long defaultValue)
{
    static const std::string Missing(1, '\x01');
    const std::string text = platform::GetPrivateProfileString(Section, key, Missing, path);
    if (text == Missing)
        return defaultValue;
    return std::strtoll(text.c_str(), nullptr, 10);
}

int ReadBool(const std::string& path, const char* key, int defaultValue)
{
    return ReadInt(path, key, defaultValue) != 0 ? 1 : 0;
}

// A byte option: the number read, kept within what a byte holds.
int ReadByte(const std::string& path, const char* key, int defaultValue)
{
    return static_cast<int>(std::clamp<long long>(ReadInt(path, key, defaultValue), 0, 255));
}

int16_t ReadInt16(const std::string& path, const char* key, int defaultValue)
{
    return static_cast<int16_t>(std::clamp<long long>(ReadInt(path, key, defaultValue), INT16_MIN, INT16_MAX));
}

// Percentages of the physical memory stay within 0 .. 100.
int ReadPercent(const std::string& path, const char* key, int defaultValue)
{
    return static_cast<int>(std::clamp<long long>(ReadInt(path, key, defaultValue), 0, 100));
}

void ShowStartWarning(const wchar_t* polish, const wchar_t* english)
{
    const wchar_t* text = LanguageId == 0 ? polish : english;
    const wchar_t* caption = SelectLanguageText(L"Ostrzeżenie", L"Warning", L"Увага");
    platform::ui::ShowMessageBox(nullptr, text, caption, platform::ui::MB_ICONINFORMATION);
}

std::string Flag(int value) { return value ? "1" : "0"; }

}  // namespace

std::string GetOptionsIniPath()
{
    std::lock_guard<std::mutex> lock(g_OptionsPathMutex);
    if (ProgramDirectory.empty()) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        ProgramDirectory = error ? std::wstring(L".") : current.wstring();
    }
    return NativePath(ProgramDirectory + L"/options.ini");
}

uint64_t TempRegLimitMB(uint64_t totalPhysicalBytes, int percent)
{
    return (totalPhysicalBytes >> 20) * static_cast<uint64_t>(std::max(percent, 0)) / 100;
}

uint64_t PrecalcBudgetBytes(uint64_t totalPhysicalBytes, int percent)
{
    // The product stays far below 2^64 for any memory size a machine has
    // (percent is at most 100).
    return static_cast<uint64_t>(std::max(percent, 0)) * totalPhysicalBytes / 100;
}

void ApplyMemoryRatios()
{
    TRegisterSettings& settings = RegisterSettings();
    const uint64_t total = platform::GetMemoryStatus().m_nTotalPhysical;
    const int tempRatio = settings.m_nMaxMemRatioForTempReg.load();
    g_nMaxMemForTempRegMB = TempRegLimitMB(total, tempRatio);
    settings.m_nTempRegBudgetMB = g_nMaxMemForTempRegMB;
    g_nWorkerPoolMemLimitMB = TempRegLimitMB(total, 20);
    g_nPrecalcMemoryBytes = PrecalcBudgetBytes(total, g_nMaxMemRatioForPrecalculatedData);
    settings.m_nMaxMemRatioForPrecalculatedData = g_nMaxMemRatioForPrecalculatedData;
}

unsigned ThreadLayoutOverride(unsigned physicalCores, unsigned logicalProcessors)
{
    if (!(physicalCores > 7 || (physicalCores > 5 && logicalProcessors > 11)))
        return 0;
    const auto root = static_cast<unsigned>(std::sqrt(static_cast<double>(physicalCores)));
    return std::max(root, 4u);
}

void ReadOptionsIni()
{
    const std::string path = GetOptionsIniPath();
    TRegisterSettings& settings = RegisterSettings();

    // The language first, so that the warnings below speak it.
    LanguageId = static_cast<int>(ReadInt(path, "LanguageId", 1));
    settings.m_nLanguageId = LanguageId;
    g_nQuickMode = ReadBool(path, "QuickMode", 1);
    g_nWarningOnLichessDataRepetition = ReadBool(path, "WarningOnLichessDataRepetition", 0);
    // Kept as read; a problem takes it plus one (0 in the file: one level).
    g_nSchedulerLevels = ReadInt16(path, "SchedulerLevels", 5);
    settings.m_bCheckTempRegCoherency = ReadBool(path, "CheckTempRegCoherency", 1) != 0;
    g_nCustomScheduler = ReadBool(path, "CustomScheduler", 1);
    g_nSchedulerThreadPool = ReadBool(path, "SchedulerThreadPool", 1);
    g_nObserverLevels = ReadInt16(path, "ObserverLevels", 0);
    g_nLichessLevels = ReadInt16(path, "LichessLevels", 1);
    g_nWarnAboutSecondInstanceOfProgram = ReadByte(path, "WarnAboutSecondInstanceOfProgram", 2);
    g_nPromptHeuristics = ReadBool(path, "PromptHeuristics", 0);
    settings.m_nMaxMemRatioForTempReg = ReadPercent(path, "MaxMemRatioForTempReg", 20);
    settings.m_nClearRegisterOnStartSolving = ReadBool(path, "ClearRegisterOnStartSolving", 0);
    g_nMaxMemRatioForPrecalculatedData = ReadPercent(path, "MaxMemRatioForPrecalculatedData", 20);
    ApplyMemoryRatios();
    g_nLetAnalyzeTheSameMoveInTwoThreads = ReadBool(path, "LetAnalyzeTheSameMoveInTwoThreads", 1);
    CommentCompatibilityMode = ReadBool(path, "CommentCompatibilityMode", 0);
    g_nShowMainVariant = ReadBool(path, "ShowMainVariant", 1);
    g_nUseMainVariantAsSortIndications = std::min(ReadByte(path, "UseMainVariantAsSortIndications", 0), 2);
    g_nLogMoves = ReadBool(path, "LogMoves", 0);
    settings.m_nRegisterInfoLog = ReadBool(path, "RegisterInfoLog", 0);
    g_nTryRelaxSpecialHeuristicsLog = ReadBool(path, "TryRelaxSpecialHeuristicsLog", 0);
    g_nMinimizeToTray = ReadByte(path, "MinimizeToTray", 2);
    g_nAskForGlobalRegisterRecompression = ReadByte(path, "AskForGlobalRegisterRecompression", 0);
    g_nUseDataPackedForRandomAccess = ReadByte(path, "UseDataPackedForRandomAccess", 2);
    g_nGlobalRegisterForceDiskAccess = ReadBool(path, "GlobalRegisterForceDiskAccess", 1);
    g_sPrecalcPath.clear();
    const std::wstring precalc = platform::ui::FromUtf8(platform::GetPrivateProfileString(Section, "PrecalcPath", "", path));
    g_sPrecalcPath = precalc.substr(0, PrecalcPathLimit);

    if (g_nUseDataPackedForRandomAccess < g_nAskForGlobalRegisterRecompression) {
        ShowStartWarning(L"Wartość parametru AskForGlobalRegisterRecompression nie powinna być większa niż "
                         L"UseDataPackedForRandomAccess.",
                         L"Value of parameter AskForGlobalRegisterRecompression should not be greater than "
                         L"UseDataPackedForRandomAccess.");
        g_nAskForGlobalRegisterRecompression = g_nUseDataPackedForRandomAccess;
    }
    g_nAskIfSaveAfterDecompressAllToMem = ReadBool(path, "AskIfSaveAfterDecompressAllToMem", 0);
    SetPrecalcAlternateDirectory(g_sPrecalcPath);
    SetRecompressionOffers(g_nAskForGlobalRegisterRecompression);
    SetPackedForRandomAccess(g_nUseDataPackedForRandomAccess);
    SetAskIfSaveAfterUnpacking(g_nAskIfSaveAfterDecompressAllToMem != 0);
    if (g_nLogMoves)
        ShowStartWarning(L"Program został otwarty z opcją zapisu pełnego loga analizy - opcja jest niezalecana "
                         L"(wydłuża czas analizy i produkowane są b.duże pliki)",
                         L"Program has been opened with the option to write log of full analysis - this option is "
                         L"not recommended (it makes solving last much longer and produces large log files)");

    // A count of levels; the options dialog keeps it within 1 .. 64, and a
    // hand-edited file is held to the same range.
    g_nMultithreadingLevels = static_cast<int>(std::clamp<long long>(ReadInt(path, "MultithreadingLevels", 1), 1, 64));
    settings.m_nLogToFileTmpRegLoad = ReadBool(path, "LogToFileTmpRegLoad", 0);
    g_nCustomizedVersion = ReadBool(path, "CustomizedVersion", 0);
    g_nEnableManualEngineControl = ReadBool(path, "EnableManualEngineControl", 0);
    g_nScalingWarningDismissed = ReadBool(path, "ScalingWarningDismissed", 0);
    g_nUsePredefinedIndications = std::min(ReadByte(path, "UsePredefinedIndications", 0), 2);
    settings.m_nAutoSaveMinutes = static_cast<int>(std::clamp<long long>(ReadInt(path, "AutoSaveMinutes", 240), INT32_MIN, INT32_MAX));
    settings.m_nAutoSaveMB = static_cast<int>(std::clamp<long long>(ReadInt(path, "AutoSaveMB", 256), INT32_MIN, INT32_MAX));
    g_sLichessHost = platform::GetPrivateProfileString(Section, "LichessHost", "tablebase.lichess.ovh", path);
    g_nLichessPort = static_cast<int>(std::clamp<long long>(ReadInt(path, "LichessPort", 80), 0, 65535));
    g_sMessageChannelHost = platform::GetPrivateProfileString(Section, "MessageChannelHost", "", path);
    g_nMessageChannelPort = static_cast<int>(std::clamp<long long>(ReadInt(path, "MessageChannelPort", 80), 0, 65535));
    // Not a key of the options dialog: the console and the reader's own limit.
    g_nMaxCollectionFileMB = static_cast<int>(std::clamp<long long>(ReadInt(path, "MaxCollectionFileMB", 64), 1, 1 << 20));
}

bool WriteOptionsIni()
{
    const TRegisterSettings& settings = RegisterSettings();
    const std::vector<std::pair<std::string, std::string>> values = {
        {"QuickMode", Flag(g_nQuickMode)},
        {"SchedulerLevels", std::to_string(g_nSchedulerLevels)},
        {"CustomScheduler", Flag(g_nCustomScheduler)},
        {"SchedulerThreadPool", Flag(g_nSchedulerThreadPool)},
        {"ObserverLevels", std::to_string(g_nObserverLevels)},
        {"LichessLevels", std::to_string(g_nLichessLevels.load())},
        {"WarnAboutSecondInstanceOfProgram", std::to_string(std::min(g_nWarnAboutSecondInstanceOfProgram, 2))},
        {"PromptHeuristics", Flag(g_nPromptHeuristics)},
        {"MaxMemRatioForTempReg", std::to_string(settings.m_nMaxMemRatioForTempReg.load())},
        {"ClearRegisterOnStartSolving", Flag(settings.m_nClearRegisterOnStartSolving.load())},
        {"GlobalRegisterForceDiskAccess", Flag(g_nGlobalRegisterForceDiskAccess)},
        {"MaxMemRatioForPrecalculatedData", std::to_string(g_nMaxMemRatioForPrecalculatedData)},
        {"CommentCompatibilityMode", Flag(CommentCompatibilityMode)},
        {"ShowMainVariant", Flag(g_nShowMainVariant)},
        {"UseMainVariantAsSortIndications", std::to_string(std::min(g_nUseMainVariantAsSortIndications, 2))},
        {"LogMoves", Flag(g_nLogMoves)},
        {"LetAnalyzeTheSameMoveInTwoThreads", Flag(g_nLetAnalyzeTheSameMoveInTwoThreads)},
        {"RegisterInfoLog", Flag(settings.m_nRegisterInfoLog.load())},
        {"TryRelaxSpecialHeuristicsLog", Flag(g_nTryRelaxSpecialHeuristicsLog)},
        {"MinimizeToTray", std::to_string(g_nMinimizeToTray)},
        {"MultithreadingLevels", std::to_string(g_nMultithreadingLevels)},
        {"EnableManualEngineControl", Flag(g_nEnableManualEngineControl)},
        {"UsePredefinedIndications", g_nUsePredefinedIndications > 1 ? "2" : Flag(g_nUsePredefinedIndications)},
        {"AutoSaveMinutes", std::to_string(settings.m_nAutoSaveMinutes.load())},
        {"AutoSaveMB", std::to_string(settings.m_nAutoSaveMB.load())},
    };
    return platform::WritePrivateProfileStrings(Section, values, GetOptionsIniPath());
}
