// Processor and memory counts of the machine.
#pragma once

#include <cstdint>

namespace platform {

struct TProcessorCounts {
    unsigned m_nLogical = 1;   // processors the scheduler can run threads on
    unsigned m_nPhysical = 1;  // cores, hyper-threads folded
};

TProcessorCounts GetProcessorCounts();

struct TMemoryStatus {
    uint64_t m_nTotalPhysical = 0;      // bytes
    uint64_t m_nAvailablePhysical = 0;  // bytes
    unsigned m_nLoadPercent = 0;        // used share of the physical memory
};

TMemoryStatus GetMemoryStatus();

}  // namespace platform
