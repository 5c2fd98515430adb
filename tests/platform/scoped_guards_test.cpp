// Scope guards put values back and undo counts at the end of a scope, also
// when an exception leaves it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "platform/scoped_guards.h"

namespace {

template <class T, class V>
void RestoresAcrossAnException(T& variable, V before, V during)
{
    try {
        TValueRestorer restorer(&variable, during);
        EXPECT_EQ(static_cast<V>(variable), during);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(static_cast<V>(variable), before);
}

TEST(ScopedGuards, ValueRestorerOfEveryWidth)
{
    uint8_t byte = 3;
    uint16_t word = 0xBEEF;
    uint32_t dword = 0xDEADBEEF;
    std::atomic<uint8_t> atomicByte{9};
    RestoresAcrossAnException(byte, uint8_t{3}, uint8_t{200});
    RestoresAcrossAnException(word, uint16_t{0xBEEF}, uint16_t{1});
    RestoresAcrossAnException(dword, uint32_t{0xDEADBEEF}, uint32_t{0});
    RestoresAcrossAnException(atomicByte, uint8_t{9}, uint8_t{1});
}

TEST(ScopedGuards, NestedByteCountersUndoTheirCounts)
{
    uint8_t nesting = 0;
    try {
        TScopedByteCounter outer(&nesting);
        {
            TScopedByteCounter inner(&nesting);
            EXPECT_EQ(nesting, 2);
        }
        EXPECT_EQ(nesting, 1);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(nesting, 0);
}

TEST(ScopedGuards, AtomicCounterActsOnlyWhenArmed)
{
    std::atomic<int32_t> running{2};
    std::atomic<uint64_t> workers{5};
    {
        TScopedAtomicCounter armed(&running, true);
        TScopedAtomicCounter unarmed(&running, false);
        TScopedAtomicCounter always(&workers);
    }
    EXPECT_EQ(running.load(), 1);
    EXPECT_EQ(workers.load(), 4u);
}

}  // namespace
