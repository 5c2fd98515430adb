// What a temporary register holds, and what a load read, as figures and text.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TAggregatedTemporaryChessboardRegister;

struct TRegisterStatistics {
    uint64_t m_nCapacity = 0;
    uint64_t m_nElementCount = 0;
    uint64_t m_nSlotTotal = 0;  // 8 per small block, the capacity of each item vector
    std::map<uint16_t, uint64_t> m_MainMate;
    std::map<uint16_t, uint64_t> m_MainNoMate;
    std::map<uint16_t, uint64_t> m_SubNoMate;  // shown as doubtful
    std::map<uint16_t, uint64_t> m_SubMate;    // shown as not doubtful
};

struct TRegisterLoadStatistics {
    uint64_t m_nRecords = 0;
    uint64_t m_nSubNoMate = 0;
    uint64_t m_nSubMate = 0;
    uint64_t m_nMainMate = 0;
    uint64_t m_nMainNoMate = 0;
    uint16_t m_nLowestLevel = 0xFFFF;
    uint16_t m_nHighestLevel = 0;
};

TRegisterStatistics CollectTemporaryRegisterStatistics(TAggregatedTemporaryChessboardRegister& reg);
std::string TemporaryRegisterStatusText(const TRegisterStatistics& statistics);
std::string FormatLevelHistogram(const std::map<uint16_t, uint64_t>& histogram);
std::wstring LoadedRegisterStatisticsText(const TRegisterLoadStatistics& statistics);

// Bytes held by the global registers and announced by their pending loads.
uint64_t GetTotalRegisterMemory();
