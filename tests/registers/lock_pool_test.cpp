#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "platform/sync.h"
#include "registers/temporary/item_pool.h"
#include "registers/temporary/rw_spin_lock.h"

namespace {

TEST(RecursiveRWSpinLockTest, WriterReentersAndTakesSharedAtOnce)
{
    TRecursiveRWSpinLock lock;
    {
        TExclusiveLockGuard outer(&lock);
        {
            TExclusiveLockGuard inner(&lock);
            EXPECT_EQ(lock.RecursionCount(), 1);
        }
        EXPECT_EQ(lock.WriterFlag(), 1);
        {
            TSharedLockGuard shared(&lock);
            EXPECT_EQ(lock.Readers(), 1);
        }
        EXPECT_EQ(lock.Readers(), 0);
    }
    EXPECT_EQ(lock.WriterFlag(), 0);
    EXPECT_EQ(lock.OwnerThread(), 0);
}

TEST(RecursiveRWSpinLockTest, ReaderArrivingWhileWriterDrainsWaitsForTheWriter)
{
    TRecursiveRWSpinLock lock;
    std::atomic<bool> writerDone{false}, readerSawWriterDone{false}, readerIn{false};
    TSharedLockGuard first(&lock);
    std::thread writer([&] {
        TExclusiveLockGuard guard(&lock);
        platform::Sleep(20);
        writerDone = true;
    });
    while (lock.DrainingWriters() == 0)
        platform::Sleep(0);
    std::thread reader([&] {
        TSharedLockGuard guard(&lock);
        readerSawWriterDone = writerDone.load();
        readerIn = true;
    });
    platform::Sleep(20);
    EXPECT_FALSE(readerIn.load());
    TRecursiveRWSpinLock::UnlockShared(first);
    writer.join();
    reader.join();
    EXPECT_TRUE(readerSawWriterDone.load());
}

TEST(RecursiveRWSpinLockTest, GuardWithoutLockReleasesNothing)
{
    TRecursiveRWSpinLock lock;
    {
        TSharedLockGuard guard(&lock);
        guard.m_pLock = nullptr;
    }
    EXPECT_EQ(lock.Readers(), 1);
}

TEST(SpinFlagGuardTest, ReleaseTwiceClearsOnce)
{
    std::atomic<uint8_t> flag{0};
    {
        TSpinFlagGuard guard(&flag);
        EXPECT_EQ(flag.load(), 1);
        guard.Release();
        EXPECT_EQ(flag.load(), 0);
        flag = 1;  // someone else's hold
        guard.Release();
        EXPECT_EQ(flag.load(), 1);
    }
    EXPECT_EQ(flag.load(), 1);
}

TEST(ValueRestorerTest, RestoresWhenAnExceptionLeaves)
{
    std::atomic<uint8_t> mark{7};
    try {
        TValueRestorer restorer(&mark, 1);
        EXPECT_EQ(mark.load(), 1);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(mark.load(), 7);
}

constexpr size_t UNIT = REGISTER_POOL_UNIT;

TEST(RegisterItemPoolTest, FirstRequestMakesABlock)
{
    TRegisterItemPool pool;
    void* p = pool.Allocate(UNIT);
    EXPECT_EQ(pool.BlockCount(), 1u);
    EXPECT_EQ(pool.BinOf(p), 126);
    EXPECT_EQ(pool.FreeUnits(), 127u);
    void* q = pool.Allocate(UNIT);
    EXPECT_EQ(static_cast<uint8_t*>(q) - static_cast<uint8_t*>(p), static_cast<std::ptrdiff_t>(UNIT));

    void* whole = pool.Allocate(128 * UNIT);
    EXPECT_EQ(pool.BlockCount(), 2u);
    EXPECT_EQ(pool.BinOf(whole), -1);
}

TEST(RegisterItemPoolTest, OtherSizesGoToTheHeap)
{
    TRegisterItemPool pool;
    void* a = pool.Allocate(17 * sizeof(TRegisterItem));
    void* b = pool.Allocate(4096 * sizeof(TRegisterItem));
    EXPECT_EQ(pool.BlockCount(), 0u);
    EXPECT_FALSE(pool.Free(a, 17 * sizeof(TRegisterItem)));
    EXPECT_FALSE(pool.Free(b, 4096 * sizeof(TRegisterItem)));
}

TEST(RegisterItemPoolTest, RunAcrossTheTwoWords)
{
    TRegisterItemPool pool;
    void* units[128];
    for (auto& u : units)
        u = pool.Allocate(UNIT);
    for (int u = 62; u <= 65; ++u)
        pool.Free(units[u], UNIT);
    EXPECT_EQ(pool.Allocate(4 * UNIT), units[62]);
}

TEST(RegisterItemPoolTest, FailedRequestCorrectsTheBin)
{
    TRegisterItemPool pool;
    void* units[128];
    for (auto& u : units)
        u = pool.Allocate(UNIT);
    for (int u : {0, 2, 4, 6})
        pool.Free(units[u], UNIT);
    EXPECT_EQ(pool.BinOf(units[0]), 3);
    void* pair = pool.Allocate(2 * UNIT);
    EXPECT_EQ(pool.BinOf(units[0]), 0);
    EXPECT_EQ(pool.BlockCount(), 2u);
    EXPECT_NE(pool.BinOf(pair), -2);
}

TEST(RegisterItemPoolTest, FreedBlockIsReused)
{
    TRegisterItemPool pool;
    void* p = pool.Allocate(UNIT);
    EXPECT_TRUE(pool.Free(p, UNIT));
    EXPECT_EQ(pool.BinOf(p), 127);
    EXPECT_EQ(pool.FreeUnits(), 128u);
    EXPECT_EQ(pool.Allocate(UNIT), p);
}

TEST(RegisterItemPoolTest, AllocatorRoundTrip)
{
    for (size_t n : {16u, 32u, 2048u, 17u, 4096u}) {
        TRegisterItem* p = AllocateRegisterItems(nullptr, n);
        p[n - 1].nMovesMate = 5;
        FreeRegisterItems(nullptr, p, n);
    }
}

}  // namespace
