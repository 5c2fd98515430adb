// The scoped guard every user of a critical section takes.
#pragma once

#include <cstdint>

#include "platform/sync.h"

// Holds a critical section at most once: entered at construction when asked,
// left by Leave or at scope exit (also while an exception unwinds).
struct TCriticalSectionGuard {
    int32_t m_nCount;                       // times this guard holds the section (0 or 1)
    platform::TCriticalSection* m_pSection;

    TCriticalSectionGuard(platform::TCriticalSection& section, bool enter);
    ~TCriticalSectionGuard();
    TCriticalSectionGuard(const TCriticalSectionGuard&) = delete;  // one owner leaves the section
    TCriticalSectionGuard& operator=(const TCriticalSectionGuard&) = delete;

    // Enters the section and raises the count, for a guard made without entering.
    void Enter();
    // Lowers the count and leaves the section; the destructor then does nothing.
    void Leave();
};
