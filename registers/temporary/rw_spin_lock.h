// Busy-waiting reader/writer lock of the registers, and the spin flag used
// beside it (the value restorer the registers use comes with the platform).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/scoped_guards.h"

// Many readers or one writer; writers are preferred over new readers; the
// writer may re-enter exclusively (counted) and take it shared at once.
// A thread holding it shared must release that before asking exclusively.
//
// Readers count themselves in one of several stripes, each on its own cache
// line, chosen by the reading thread: a shared hold touches only its own
// stripe and reads the writer's line, which stays unwritten while no writer
// comes. A writer sets its flag, then waits until every stripe is empty. Both
// sides write first and read the other's word after (sequentially consistent),
// so either the reader sees the writer's flag or the writer sees the reader.
class TRecursiveRWSpinLock {
public:
    static constexpr int READER_STRIPES = 32;

    TRecursiveRWSpinLock() = default;
    TRecursiveRWSpinLock(const TRecursiveRWSpinLock&) = delete;  // guards point at it
    TRecursiveRWSpinLock& operator=(const TRecursiveRWSpinLock&) = delete;

    class TExclusiveLockGuard;
    class TSharedLockGuard;

    static void LockExclusive(TExclusiveLockGuard& guard, TRecursiveRWSpinLock* lock);
    static void UnlockExclusive(TExclusiveLockGuard& guard);
    static void LockShared(TSharedLockGuard& guard, TRecursiveRWSpinLock* lock);
    static void UnlockShared(TSharedLockGuard& guard);

    // For tests and assertions.
    int32_t WriterFlag() const { return m_nWriter.load(); }
    int32_t RecursionCount() const { return m_nRecursion; }
    int32_t Readers() const;
    int32_t DrainingWriters() const { return m_nDraining.load(); }
    int32_t OwnerThread() const { return m_nOwner.load(); }

private:
    struct alignas(64) TReaderStripe {
        std::atomic<int32_t> m_nCount{0};  // shared holds counted in this stripe
    };

    bool HasReaders() const;

    // Written only when a writer comes or goes; read by every reader.
    alignas(64) std::atomic<int32_t> m_nWriter{0};  // 1 while held exclusively; changed by exchange only
    int32_t m_nRecursion = 0;                        // touched only by the owner
    std::atomic<int32_t> m_nDraining{0};             // writers waiting for readers to leave
    std::atomic<int32_t> m_nOwner{0};                // id of the exclusive holder, 0 none
    TReaderStripe m_Stripes[READER_STRIPES];
};

class TRecursiveRWSpinLock::TExclusiveLockGuard {
public:
    TExclusiveLockGuard() = default;
    explicit TExclusiveLockGuard(TRecursiveRWSpinLock* lock) { LockExclusive(*this, lock); }
    ~TExclusiveLockGuard() { UnlockExclusive(*this); }
    TExclusiveLockGuard(const TExclusiveLockGuard&) = delete;
    TExclusiveLockGuard& operator=(const TExclusiveLockGuard&) = delete;
    TRecursiveRWSpinLock* m_pLock = nullptr;  // null: holds nothing
};

class TRecursiveRWSpinLock::TSharedLockGuard {
public:
    TSharedLockGuard() = default;
    explicit TSharedLockGuard(TRecursiveRWSpinLock* lock) { LockShared(*this, lock); }
    ~TSharedLockGuard() { UnlockShared(*this); }
    TSharedLockGuard(const TSharedLockGuard&) = delete;
    TSharedLockGuard& operator=(const TSharedLockGuard&) = delete;
    TRecursiveRWSpinLock* m_pLock = nullptr;  // null: holds nothing
    int32_t m_nStripe = 0;                     // the stripe this hold is counted in
};

using TExclusiveLockGuard = TRecursiveRWSpinLock::TExclusiveLockGuard;
using TSharedLockGuard = TRecursiveRWSpinLock::TSharedLockGuard;

// A small non-zero id of the calling thread.
int32_t CurrentRegisterThreadId();

// Holds a one-byte spin flag taken by exchanging 1 until the old value was 0.
class TSpinFlagGuard {
public:
    explicit TSpinFlagGuard(std::atomic<uint8_t>* flag);
    ~TSpinFlagGuard() { Release(); }
    TSpinFlagGuard(const TSpinFlagGuard&) = delete;
    TSpinFlagGuard& operator=(const TSpinFlagGuard&) = delete;
    void Release();

private:
    std::atomic<uint8_t>* m_pFlag;
    bool m_bReleased = false;
};

// Takes a spin flag by atomic exchange, spinning without sleep.
inline void LockSpinByte(std::atomic<uint8_t>& flag)
{
    while (flag.exchange(1, std::memory_order_acquire) != 0) {
        while (flag.load(std::memory_order_relaxed) != 0) {
        }
    }
}
inline void UnlockSpinByte(std::atomic<uint8_t>& flag) { flag.exchange(0, std::memory_order_release); }
