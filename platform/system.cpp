#include "platform/system.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

namespace platform {

namespace {

TProcessorCounts ReadProcessorCounts()
{
    TProcessorCounts counts;
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    counts.m_nLogical = online > 0 ? static_cast<unsigned>(online) : 1;

    // Physical cores: distinct (package, core) pairs of the topology.
    std::set<std::pair<int, int>> cores;
    for (unsigned cpu = 0; cpu < counts.m_nLogical; ++cpu) {
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::ifstream pkg(base + "physical_package_id");
        std::ifstream core(base + "core_id");
        int p = 0, c = 0;
        if (!(pkg >> p) || !(core >> c))
            continue;
        cores.emplace(p, c);
    }
    counts.m_nPhysical = cores.empty() ? counts.m_nLogical : static_cast<unsigned>(cores.size());
    return counts;
}

}  // namespace

TProcessorCounts GetProcessorCounts()
{
    // Read once: every problem asks when it is made, and a collection may
    // hold tens of thousands of them.
    static const TProcessorCounts counts = ReadProcessorCounts();
    return counts;
}

TMemoryStatus GetMemoryStatus()
{
    TMemoryStatus status;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t kib = 0;
        fields >> key >> kib;
        if (key == "MemTotal:")
            status.m_nTotalPhysical = kib * 1024;
        else if (key == "MemAvailable:")
            status.m_nAvailablePhysical = kib * 1024;
    }
    if (status.m_nTotalPhysical == 0) {
        long pages = sysconf(_SC_PHYS_PAGES);
        long size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0)
            status.m_nTotalPhysical = static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
        status.m_nAvailablePhysical = status.m_nTotalPhysical;
    }
    if (status.m_nTotalPhysical > 0) {
        status.m_nLoadPercent = static_cast<unsigned>(
            100 - status.m_nAvailablePhysical * 100 / status.m_nTotalPhysical);
    }
    return status;
}

}  // namespace platform
