#include "registers/temporary/rw_spin_lock.h"

#include "platform/sync.h"

namespace {

constexpr int SPIN_TRIES = 64000;
constexpr uint64_t LONG_WAIT_MS = 256;

std::atomic<int32_t> g_nNextThreadId{1};

// Sleeps while the condition holds: Sleep(0) for the first 256 ms, then Sleep(1).
template <typename Condition>
void SleepingWait(Condition condition)
{
    uint64_t start = platform::GetTickCount64();
    while (condition())
        platform::Sleep(platform::GetTickCount64() - start < LONG_WAIT_MS ? 0 : 1);
}

}  // namespace

int32_t CurrentRegisterThreadId()
{
    thread_local int32_t id = g_nNextThreadId.fetch_add(1);
    return id;
}

int32_t TRecursiveRWSpinLock::Readers() const
{
    int32_t total = 0;
    for (const TReaderStripe& stripe : m_Stripes)
        total += stripe.m_nCount.load();
    return total;
}

bool TRecursiveRWSpinLock::HasReaders() const
{
    for (const TReaderStripe& stripe : m_Stripes)
        if (stripe.m_nCount.load() != 0)
            return true;
    return false;
}

void TRecursiveRWSpinLock::LockExclusive(TExclusiveLockGuard& guard, TRecursiveRWSpinLock* lock)
{
    guard.m_pLock = lock;
    int32_t self = CurrentRegisterThreadId();
    auto tryTake = [&]() {
        if (lock->m_nWriter.load() == 0 && lock->m_nWriter.exchange(1) == 0) {
            lock->m_nOwner.store(self);
            return true;
        }
        if (lock->m_nOwner.load() == self) {
            ++lock->m_nRecursion;
            return true;
        }
        return false;
    };
    bool taken = false;
    for (int i = 0; i < 2 * SPIN_TRIES && !taken; ++i)
        taken = tryTake();
    while (!taken) {
        platform::Sleep(0);
        taken = tryTake();
    }
    // Wait for the readers that registered before the flag was set.
    lock->m_nDraining.fetch_add(1);
    if (lock->HasReaders()) {
        for (int i = 0; i < SPIN_TRIES / READER_STRIPES && lock->HasReaders(); ++i) {
        }
        while (lock->HasReaders())
            platform::Sleep(0);
    }
    lock->m_nDraining.fetch_sub(1);
}

void TRecursiveRWSpinLock::UnlockExclusive(TExclusiveLockGuard& guard)
{
    TRecursiveRWSpinLock* lock = guard.m_pLock;
    if (!lock)
        return;
    guard.m_pLock = nullptr;
    if (lock->m_nRecursion != 0) {
        --lock->m_nRecursion;
        return;
    }
    lock->m_nOwner.store(0);
    lock->m_nWriter.exchange(0);
}

void TRecursiveRWSpinLock::LockShared(TSharedLockGuard& guard, TRecursiveRWSpinLock* lock)
{
    guard.m_pLock = lock;
    int32_t self = CurrentRegisterThreadId();
    bool register_now = lock->m_nWriter.load() + lock->m_nDraining.load() == 0 ||
                        (lock->m_nWriter.load() != 0 && lock->m_nOwner.load() == self);
    if (!register_now) {
        if (lock->m_nDraining.load() > 0) {
            for (int i = 0; i < SPIN_TRIES && lock->m_nDraining.load() > 0; ++i) {
            }
            SleepingWait([&] { return lock->m_nDraining.load() > 0; });
        }
        if (lock->m_nWriter.load() != 0) {
            for (int i = 0; i < SPIN_TRIES && lock->m_nWriter.load() > 0; ++i) {
            }
            SleepingWait([&] { return lock->m_nWriter.load() > 0; });
        }
    }
    std::atomic<int32_t>& stripe = lock->m_Stripes[self % READER_STRIPES].m_nCount;
    guard.m_nStripe = self % READER_STRIPES;
    for (;;) {
        stripe.fetch_add(1);
        if (lock->m_nWriter.load() == 0 || lock->m_nOwner.load() == self)
            return;
        // A writer took the flag meanwhile: back out and wait for it.
        stripe.fetch_sub(1);
        SleepingWait([&] { return lock->m_nWriter.load() > 0; });
    }
}

void TRecursiveRWSpinLock::UnlockShared(TSharedLockGuard& guard)
{
    if (!guard.m_pLock)
        return;
    guard.m_pLock->m_Stripes[guard.m_nStripe].m_nCount.fetch_sub(1);
    guard.m_pLock = nullptr;
}

TSpinFlagGuard::TSpinFlagGuard(std::atomic<uint8_t>* flag) : m_pFlag(flag) { LockSpinByte(*flag); }

void TSpinFlagGuard::Release()
{
    if (m_bReleased)
        return;
    m_bReleased = true;
    m_pFlag->exchange(0, std::memory_order_release);
}
