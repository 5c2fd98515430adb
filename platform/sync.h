// Locks and waits in place of the kernel's critical sections, spin flags,
// sleeps and tick counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {

// A mutex that spins a given number of times before it blocks, the way the
// search expects of its short-held sections. Recursive: the owning thread may
// enter again, as with the sections it replaces.
class TCriticalSection {
public:
    explicit TCriticalSection(unsigned spinCount = 0) : m_nSpinCount(spinCount) {}
    TCriticalSection(const TCriticalSection&) = delete;  // identity is the lock
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    void Enter();
    bool TryEnter();
    void Leave();
    void SetSpinCount(unsigned spinCount) { m_nSpinCount = spinCount; }

private:
    std::recursive_mutex m_Mutex;
    unsigned m_nSpinCount;
};

// Scoped entry of a critical section.
class TCriticalSectionLock {
public:
    explicit TCriticalSectionLock(TCriticalSection& cs) : m_Cs(cs) { m_Cs.Enter(); }
    ~TCriticalSectionLock() { m_Cs.Leave(); }
    TCriticalSectionLock(const TCriticalSectionLock&) = delete;
    TCriticalSectionLock& operator=(const TCriticalSectionLock&) = delete;

private:
    TCriticalSection& m_Cs;
};

// One-byte spin flag: taken by atomic exchange of 1, released by storing 0.
class TSpinFlag {
public:
    void Lock();
    bool TryLock() { return m_nFlag.exchange(1, std::memory_order_acquire) == 0; }
    void Unlock() { m_nFlag.store(0, std::memory_order_release); }
    bool IsLocked() const { return m_nFlag.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<uint8_t> m_nFlag{0};
};

class TSpinFlagLock {
public:
    explicit TSpinFlagLock(TSpinFlag& flag) : m_Flag(flag) { m_Flag.Lock(); }
    ~TSpinFlagLock() { m_Flag.Unlock(); }
    TSpinFlagLock(const TSpinFlagLock&) = delete;
    TSpinFlagLock& operator=(const TSpinFlagLock&) = delete;

private:
    TSpinFlag& m_Flag;
};

// Sleep(0) yields the processor; other values sleep that many milliseconds.
void Sleep(unsigned milliseconds);

// Milliseconds of a monotonic clock, 64 bits wide.
uint64_t GetTickCount64();

}  // namespace platform
