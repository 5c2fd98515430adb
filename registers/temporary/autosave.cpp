#include "registers/temporary/autosave.h"

#include <cstdio>
#include <utility>
#include <vector>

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
    if (!problem || minutes <= 0 || settings.m_nAutoSaveMB.load() == 0 || !DescribeProblem(problem, view) ||
        !view.m_bBeingSolved || !hooks.m_pGetLastAutoSaveTick || !hooks.m_pSetLastAutoSaveTick)
        return;
    // The interval runs from the start of the solve, or from the last
    // AutoSave when that came later, on the 64-bit monotonic clock: not from
    // the boot of the machine.
    const uint64_t now = RegisterTickCount64();
    uint64_t since = hooks.m_pGetLastAutoSaveTick(problem);
    if (view.m_nSolveStartTick > since)
        since = view.m_nSolveStartTick;
    if (since == 0) {
        // A solve whose start is not known counts from here.
        hooks.m_pSetLastAutoSaveTick(problem, now);
        return;
    }
    if (now < since || now - since <= static_cast<uint64_t>(minutes) * 60000u)
        return;
    // The register file is written whole before it replaces the last
    // AutoSave (which becomes ".BAK"); a failed save leaves both, and the
    // record that describes them, as they were.
    const uint8_t result =
        SaveTemporaryRegisterFile(nullptr, reg, view.m_nStipulationPlies, GetAutoSaveFileName(), true, true);
    // A failed save waits for the next interval too: a full disk is not
    // retried at every purge.
    hooks.m_pSetLastAutoSaveTick(problem, RegisterTickCount64());
    if (result != 0)
        WriteAutoSaveDescription(problem, AutoSaveRecordPath(), AutoSaveCollectionPath());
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
    // The writer is named by its id and its start stamp: only the process
    // that wrote an AutoSave may retire it, and a later process can get the
    // same id.
    const uint32_t processId = platform::GetCurrentProcessId();
    const std::vector<std::pair<std::string, std::string>> record = {
        {"FEN", fen},
        {"Stipulation", std::to_string(n)},
        {"Description", platform::ui::ToUtf8(view.m_Description)},
        {"HybridBruteForce", std::to_string(static_cast<int>(view.m_nHybridPhase))},
        {"BruteForce", bruteForce ? "1" : "0"},
        {"AllSolutions", allSolutions ? "1" : "0"},
        {"MaxMemRatioForPrecalculatedData", std::to_string(RegisterSettings().m_nMaxMemRatioForPrecalculatedData.load())},
        {"MaxMemRatioPerProblem", std::to_string(RegisterSettings().m_nMaxMemRatioForTempReg.load())},
        {"ProcessId", std::to_string(processId)},
        {"ProcessStartTime", platform::GetCurrentProcessStartStamp()},
        {"ProcessFileName", platform::ui::ToUtf8(platform::GetProcessModulePath(processId))},
    };
    platform::WritePrivateProfileStrings("AutoSave", record, platform::PathToUtf8(recordPath));
    if (collectionPath.empty())
        return;
    const char* mode = view.m_nHybridPhase != 0 ? "HybridBruteForce"
                       : view.m_bBruteForce      ? "BruteForce"
                       : allSolutions            ? "AllSolutions"
                                                 : "";
    const std::string text =
        "1 #" + std::to_string(n) + " " + mode + "\n{  FEN: " + fen + "\n}\n";
    platform::WriteWholeFile(collectionPath, platform::TPreviousFile::Replace, text);
}
