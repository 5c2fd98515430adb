#include "registers/temporary/register_statistics.h"

#include "registers/global/register_cache.h"
#include "registers/temporary/temporary_register.h"

TRegisterStatistics CollectTemporaryRegisterStatistics(TAggregatedTemporaryChessboardRegister& reg)
{
    TRegisterStatistics statistics;
    statistics.m_nCapacity = reg.m_nCapacity;
    statistics.m_nElementCount = static_cast<uint32_t>(reg.GetCount());
    reg.m_Items.CollectStatistics(statistics, false);
    for (auto& [key, sub] : reg.m_SubRegisters)
        if (sub)
            sub->m_Items.CollectStatistics(statistics, true);
    return statistics;
}

std::string FormatLevelHistogram(const std::map<uint16_t, uint64_t>& histogram)
{
    if (histogram.empty())
        return std::string();
    std::string text = " (";
    bool first = true;
    for (auto& [value, count] : histogram) {
        if (!first)
            text += ", ";
        first = false;
        text += "#" + std::to_string(value / 2 + 1) + " " + std::to_string(count);
    }
    return text + ")";
}

std::string TemporaryRegisterStatusText(const TRegisterStatistics& s)
{
    std::string text = "Elements count = " + std::to_string(s.m_nElementCount) + "\n";
    if (s.m_nSlotTotal != 0) {
        text += "Current capacity = " + std::to_string(s.m_nSlotTotal);
        uint64_t percent = s.m_nElementCount ? s.m_nSlotTotal * 100 / s.m_nElementCount : 0;
        if (percent != 0)
            text += " (" + std::to_string(percent) + "%)";
        text += "\n";
    }
    text += "Max. elements count = " + std::to_string(s.m_nCapacity) + "\n\n";
    text += "Mate elements = " + FormatLevelHistogram(s.m_MainMate) + "\n\n";
    text += "No mate elements = " + FormatLevelHistogram(s.m_MainNoMate) + "\n\n";
    text += "Doubtful elements = " + FormatLevelHistogram(s.m_SubNoMate) + "\n\n";
    text += "Not doubtful elements = " + FormatLevelHistogram(s.m_SubMate) + "\n\n";
    return text;
}

std::wstring LoadedRegisterStatisticsText(const TRegisterLoadStatistics& s)
{
    auto n = [](uint64_t v) { return std::to_wstring(v); };
    std::wstring text = L"Total number of positions: " + n(s.m_nRecords) + L"\n";
    text += L"#n range: #" + n(static_cast<uint16_t>(s.m_nLowestLevel / 2 + 1)) + L"-#" +
            n(static_cast<uint16_t>(s.m_nHighestLevel / 2 + 1)) + L"\n";
    text += L"Total number of 'mate' positions: " + n(s.m_nMainMate) + L"\n";
    text += L"Total number of 'no mate' positions: " + n(s.m_nMainNoMate) + L"\n";
    text += L"Total number of 'mate doubtful' positions: " + n(s.m_nSubNoMate) + L"\n";
    text += L"Total number of 'mate not doubtful' positions: " + n(s.m_nSubMate);
    return text;
}

uint64_t GetTotalRegisterMemory()
{
    return GlobalRegisterCache().SumGlobalRegisterMemory();
}
