// The record of a root candidate is reset whole before its probe.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/predicates/relaxation_tests.h"

namespace {

TEST(RootMoveRecord, ResetKeepsOnlyTheMoveAndTheMinima)
{
    TCandidateProbeInfo record;
    std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
    const TMove move = MakeMove(12, 28);
    TCandidateProbeInfo& same = InitRootMoveRecord(record, move);
    EXPECT_EQ(&same, &record);
    EXPECT_EQ(record.m_Move.m_nFrom, 12);
    EXPECT_EQ(record.m_Move.m_nTo, 28);
    EXPECT_EQ(record.m_Move.m_nPromotion, 0);
    EXPECT_EQ(record.m_Move.m_nScore, 0);
    EXPECT_EQ(record.m_nNodeFlag, 0);
    EXPECT_EQ(record.m_pAfterMove, nullptr);
    EXPECT_EQ(record.m_bMaterialAtRisk, 0);
    EXPECT_EQ(record.m_nSecondRiskFlag, 0);
    EXPECT_EQ(record.m_nPressureMinimum, 32767);
    EXPECT_EQ(record.m_nPressureMinimumOnMoved, 32767);
}

}  // namespace
