#include "platform/lock_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/ui/message_pump.h"

namespace {

// Whether another thread could take the section now.
bool IsFreeForOthers(platform::TCriticalSection& section)
{
    bool free = false;
    std::thread([&] {
        free = section.TryEnter();
        if (free)
            section.Leave();
    }).join();
    return free;
}

TEST(CriticalSectionGuard, LeaveThenDestroyLeavesOnce)
{
    platform::TCriticalSection section;
    section.Enter();  // held once outside the guard
    {
        TCriticalSectionGuard guard(section, true);
        EXPECT_EQ(guard.m_nCount, 1);
        guard.Leave();
        EXPECT_EQ(guard.m_nCount, 0);
    }
    EXPECT_FALSE(IsFreeForOthers(section));  // still held by the outer entry
    section.Leave();
    EXPECT_TRUE(IsFreeForOthers(section));
}

TEST(CriticalSectionGuard, ScopeExitLeaves)
{
    platform::TCriticalSection section;
    {
        TCriticalSectionGuard guard(section, true);
        EXPECT_FALSE(IsFreeForOthers(section));
    }
    EXPECT_TRUE(IsFreeForOthers(section));
    try {
        TCriticalSectionGuard guard(section, true);
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(IsFreeForOthers(section));
}

TEST(CriticalSectionGuard, GuardWithoutEnteringDoesNothing)
{
    platform::TCriticalSection section;
    section.Enter();
    {
        TCriticalSectionGuard guard(section, false);
        EXPECT_EQ(guard.m_nCount, 0);
    }
    EXPECT_FALSE(IsFreeForOthers(section));
    section.Leave();
    {
        TCriticalSectionGuard guard(section, false);
        EXPECT_TRUE(IsFreeForOthers(section));
        guard.Enter();
        EXPECT_FALSE(IsFreeForOthers(section));
    }
    EXPECT_TRUE(IsFreeForOthers(section));
}

TEST(MessagePump, HeadlessReturnsAtOnce)
{
    platform::ui::PumpMessages(nullptr);
}

}  // namespace
