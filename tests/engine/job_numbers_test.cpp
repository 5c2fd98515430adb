// The job numbers of the multithreading levels' workers.
#include <gtest/gtest.h>

#include "engine/predicates/job_numbers.h"

namespace {

TJobNumbering Numbering(int16_t job, uint8_t w, bool twoThreads = false)
{
    return TJobNumbering{job, w, 8, 1, twoThreads, false, 0};
}

TEST(JobNumbers, BasesFollowTheLevelDrivers)
{
    EXPECT_EQ(ThreadJobBase(Numbering(0, 4), 0), 4);
    EXPECT_EQ(ThreadJobBase(Numbering(5, 4), 1), 24);
    EXPECT_EQ(ThreadJobBase(Numbering(25, 4), 2), 104);
    EXPECT_EQ(ThreadJobBase(Numbering(105, 4), 3), 440);
    for (int n : {0, 1, 2})
        EXPECT_EQ(ThreadJobBase(Numbering(0, 3), n), 3) << n;
    EXPECT_EQ(ThreadJobBase(Numbering(0, 3), 3), 12);
    EXPECT_EQ(ThreadJobBase(Numbering(0, 3), 4), 48);
    EXPECT_EQ(ThreadJobBase(Numbering(5, 4, true), 2), 14);
}

TEST(JobNumbers, RangesAndLevels)
{
    TJobNumbering single = Numbering(5, 4);
    EXPECT_TRUE(IsJobInRange(single, 1, 24));
    EXPECT_FALSE(IsJobInRange(single, 1, 25)) << "one thread: only the base itself";
    TJobNumbering saved{5, 4, 8, 4, false, true, 3};
    EXPECT_TRUE(IsJobInRange(saved, 1, static_cast<int16_t>(ThreadJobBase(saved, 1) + 3)));
    EXPECT_FALSE(IsJobInRange(saved, 1, static_cast<int16_t>(ThreadJobBase(saved, 1) + 4)));
    single.m_nLevels = 2;
    EXPECT_FALSE(IsJobInRange(single, 2, static_cast<int16_t>(ThreadJobBase(single, 2)))) << "below the last level";
}

}  // namespace
