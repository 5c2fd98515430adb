#include "registers/temporary/autosave.h"

#include <cstdio>

#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "platform/ui/message.h"
#include "registers/temporary/register_files.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

std::wstring GetAutoSaveFileName() { return AutoSaveRegisterPath(); }

void BackUpAutoSaveFile(bool onlyIfOwn)
{
    RetireAutoSaveFile(onlyIfOwn);
}

void RunAutoSaveStep(TAggregatedTemporaryChessboardRegister& reg)
{
    TChessProblem* problem = reg.m_pProblem;
    TRegisterSettings& settings = RegisterSettings();
    int minutes = settings.m_nAutoSaveMinutes.load();
    TRegisterProblemView view;
    auto& hooks = RegisterProblemHooks();
    if (!problem || minutes == 0 || settings.m_nAutoSaveMB.load() == 0 || !DescribeProblem(problem, view) ||
        !view.m_bBeingSolved || !hooks.m_pGetLastAutoSaveTick)
        return;
    uint32_t now = static_cast<uint32_t>(RegisterTickCount64());
    uint32_t last = hooks.m_pGetLastAutoSaveTick(problem);
    if (static_cast<uint32_t>(now - last) <= static_cast<uint32_t>(minutes) * 60000u)
        return;
    uint8_t result = SaveTemporaryRegisterFile(nullptr, reg, view.m_nStipulationPlies, AutoSavePendingPath(), true, true);
    if (result != 0) {
        BackUpAutoSaveFile(false);
        platform::RenameWithRetries(AutoSavePendingPath(), GetAutoSaveFileName(), 10);
    }
    if (hooks.m_pSetLastAutoSaveTick)
        hooks.m_pSetLastAutoSaveTick(problem, static_cast<uint32_t>(RegisterTickCount64()));
    WriteAutoSaveDescription(problem, GetAutoSaveFileName() + L".ini", AutoSaveCollectionPath());
}

void WriteAutoSaveDescription(TChessProblem* problem, const std::wstring& recordPath,
                              const std::wstring& collectionPath)
{
    TRegisterProblemView view;
    if (!DescribeProblem(problem, view) || !view.m_pCurrentSquares)
        return;
    std::string fen = PlacementFen(view.m_pCurrentSquares);
    int n = view.m_nCurrentRootPlies / 2 + 1;
    bool bruteForce = view.m_nHybridPhase != 0 || view.m_bBruteForce;
    bool allSolutions = view.m_bBruteForce || view.m_nHybridPhase > 1 || view.m_bAllSolutionsBit;
    std::string path = platform::PathToUtf8(recordPath);
    auto write = [&](const char* key, const std::string& value) {
        platform::WritePrivateProfileString("AutoSave", key, value, path);
    };
    write("FEN", fen);
    write("Stipulation", std::to_string(n));
    write("Description", platform::ui::ToUtf8(view.m_Description));
    write("HybridBruteForce", std::to_string(static_cast<int>(view.m_nHybridPhase)));
    write("BruteForce", bruteForce ? "1" : "0");
    write("AllSolutions", allSolutions ? "1" : "0");
    write("MaxMemRatioForPrecalculatedData", std::to_string(RegisterSettings().m_nMaxMemRatioForPrecalculatedData.load()));
    write("MaxMemRatioPerProblem", std::to_string(RegisterSettings().m_nMaxMemRatioForTempReg.load()));
    write("ProcessId", std::to_string(platform::GetCurrentProcessId()));
    write("ProcessFileName", platform::ui::ToUtf8(platform::GetProcessModulePath(platform::GetCurrentProcessId())));
    if (collectionPath.empty())
        return;
    std::FILE* file = std::fopen(platform::PathToUtf8(collectionPath).c_str(), "w");
    if (!file)
        return;
    const char* mode = view.m_nHybridPhase != 0 ? "HybridBruteForce"
                       : view.m_bBruteForce      ? "BruteForce"
                       : allSolutions            ? "AllSolutions"
                                                 : "";
    std::fprintf(file, "1 #%d %s\n", n, mode);
    std::fputs("{", file);
    std::fprintf(file, "  FEN: %s\n", fen.c_str());
    std::fputs("}\n", file);
    std::fclose(file);
}
