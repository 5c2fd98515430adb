// The register's reader/writer lock with readers counted in stripes: a writer
// never overlaps a reader or another writer, whichever stripes the readers
// use, and a writer waits for readers in every stripe.
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/sync.h"
#include "registers/temporary/rw_spin_lock.h"

namespace {

// Readers and writers on many threads (more than there are stripes, so some
// share one): every writer finds the section empty of readers and writers,
// every reader finds no writer, and the writers' plain counter is exact.
TEST(RecursiveRWSpinLockTest, WritersNeverOverlapReadersOrEachOther)
{
    constexpr int THREADS = TRecursiveRWSpinLock::READER_STRIPES + 8;
    constexpr int ROUNDS = 3000;
    TRecursiveRWSpinLock lock;
    std::atomic<int> readersInside{0}, writersInside{0}, faults{0};
    long plainCounter = 0;  // written only under the exclusive hold
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                if ((round + t) % 16 == 0) {
                    TExclusiveLockGuard guard(&lock);
                    if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0)
                        ++faults;
                    {
                        TExclusiveLockGuard again(&lock);  // re-entry is counted, not a second writer
                        TSharedLockGuard shared(&lock);    // the writer reads at once
                        ++plainCounter;
                    }
                    writersInside.fetch_sub(1);
                } else {
                    TSharedLockGuard guard(&lock);
                    readersInside.fetch_add(1);
                    if (writersInside.load() != 0)
                        ++faults;
                    readersInside.fetch_sub(1);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
    long writes = 0;
    for (int t = 0; t < THREADS; ++t)
        for (int round = 0; round < ROUNDS; ++round)
            writes += (round + t) % 16 == 0;
    EXPECT_EQ(plainCounter, writes);
    EXPECT_EQ(lock.Readers(), 0);
    EXPECT_EQ(lock.WriterFlag(), 0);
}

// A writer waits for shared holds in whatever stripes they sit: one reader,
// a few, and more readers than stripes.
TEST(RecursiveRWSpinLockTest, WriterWaitsForReadersInEveryStripe)
{
    for (int readers : {1, 3, TRecursiveRWSpinLock::READER_STRIPES + 2}) {
        SCOPED_TRACE(readers);
        TRecursiveRWSpinLock lock;
        std::atomic<int> holding{0};
        std::atomic<bool> release{false}, writerIn{false}, writerSawReaders{false};
        std::vector<std::thread> threads;
        for (int r = 0; r < readers; ++r) {
            threads.emplace_back([&] {
                TSharedLockGuard guard(&lock);
                ++holding;
                while (!release.load())
                    platform::Sleep(1);
            });
        }
        while (holding.load() != readers)
            platform::Sleep(1);
        EXPECT_EQ(lock.Readers(), readers);
        std::thread writer([&] {
            TExclusiveLockGuard guard(&lock);
            writerSawReaders = lock.Readers() != 0;
            writerIn = true;
        });
        while (lock.DrainingWriters() == 0)
            platform::Sleep(0);
        EXPECT_FALSE(writerIn.load());
        release = true;
        for (std::thread& thread : threads)
            thread.join();
        writer.join();
        EXPECT_TRUE(writerIn.load());
        EXPECT_FALSE(writerSawReaders.load());
        EXPECT_EQ(lock.Readers(), 0);
    }
}

// A shared hold released by the guard leaves its own stripe, even when a
// hold was given up early by hand.
TEST(RecursiveRWSpinLockTest, EarlyReleaseThenExclusiveOnTheSameThread)
{
    TRecursiveRWSpinLock lock;
    TSharedLockGuard shared(&lock);
    EXPECT_EQ(lock.Readers(), 1);
    TRecursiveRWSpinLock::UnlockShared(shared);
    EXPECT_EQ(lock.Readers(), 0);
    TExclusiveLockGuard exclusive(&lock);
    EXPECT_EQ(lock.WriterFlag(), 1);
}

}  // namespace
