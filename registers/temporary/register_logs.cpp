#include "registers/temporary/register_logs.h"

#include <cstdio>
#include <string>

#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

namespace {

// TmpRegLoad.log is process-wide and written by the loader alone.
std::FILE* g_pTmpRegLoadLog = nullptr;
uint64_t g_nTmpRegLoadLines = 0;

std::string WorkingPath(const char* name) { return RegisterSettings().m_WorkingDirectory + "/" + name; }

}  // namespace

void LogRegisterInfo(TAggregatedTemporaryChessboardRegister& reg, const char* text, int32_t number1,
                     int32_t number2)
{
    platform::TCriticalSectionLock lock(reg.m_LogSection);
    if (RegisterSettings().m_nRegisterInfoLog.load() == 0)
        return;
    std::FILE* file = std::fopen(WorkingPath("registerInfo.log").c_str(), "a");
    if (!file)
        return;
    std::fprintf(file, "%s, msg params: %d, %d\n", text, number1, number2);
    std::fprintf(file, "\t\t\tElementsIn= %d, DoubtfulElementsIn=%d\n", reg.GetCount(), reg.GetSubRegistersCount());
    std::fclose(file);
}

void LogTmpRegLoad(int16_t nMovesMate, int16_t nMovesNoMate, int32_t keyLow, int32_t keyHigh,
                   const uint8_t squares[64])
{
    if (!g_pTmpRegLoadLog) {
        g_pTmpRegLoadLog = std::fopen(WorkingPath("TmpRegLoad.log").c_str(), "a");
        if (!g_pTmpRegLoadLog)
            return;
    }
    if (g_nTmpRegLoadLines == 0)
        std::fputs("nMovesMate/Doubtful,nMovesNoMate/NotDoubtful,Heuristics,HeurParams,FEN\n", g_pTmpRegLoadLog);
    std::fprintf(g_pTmpRegLoadLog, "%d,%d,%d,%d,%s\n", nMovesMate, nMovesNoMate, keyLow, keyHigh,
                 PlacementFen(squares).c_str());
    ++g_nTmpRegLoadLines;
    if ((g_nTmpRegLoadLines & 0xFFFF) == 0) {
        // Reopened by the next line, without a second header.
        std::fclose(g_pTmpRegLoadLog);
        g_pTmpRegLoadLog = nullptr;
    } else {
        std::fflush(g_pTmpRegLoadLog);
    }
}

void CloseTmpRegLoadLog()
{
    if (g_pTmpRegLoadLog)
        std::fclose(g_pTmpRegLoadLog);
    g_pTmpRegLoadLog = nullptr;
}
