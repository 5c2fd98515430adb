// The record of a root candidate is reset whole before its probe.
#include <gtest/gtest.h>

#include "engine/predicates/relaxation_tests.h"

namespace {

TEST(RootMoveRecord, ResetKeepsOnlyTheMoveAndTheMinima)
{
    // A record left over from an earlier probe.
    TCandidateProbeInfo record;
    record.m_Move = MakeMove(1, 2);
    record.m_Move.m_nScore = 90;
    record.m_nNodeFlag = 1;
    record.m_pAfterMove = reinterpret_cast<TChessboard*>(&record);
    record.m_bMaterialAtRisk = 1;
    record.m_nSecondRiskFlag = 1;
    record.m_nPressureMinimum = 5;
    record.m_nPressureMinimumOnMovedPiece = 6;
    record.m_nKingRefutations = 3;
    record.m_bCut = true;
    record.m_RootPawnSquares.Clear().Add(20);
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
    EXPECT_EQ(record.m_nPressureMinimumOnMovedPiece, 32767);
    EXPECT_EQ(record.m_nKingRefutations, 0);
    EXPECT_FALSE(record.m_bCut);
    EXPECT_EQ(record.m_RootPawnSquares.m_nCount, 0);
}

}  // namespace
