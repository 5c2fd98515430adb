#include "problem/undo_snapshots.h"

#include <gtest/gtest.h>

namespace {

TVariant MakeVariant(const std::wstring& name, const std::wstring& comment)
{
    TVariant variant;
    variant.m_sName = name;
    TVariantMove move;
    move.m_Move = MakeMove(12, 28);
    move.m_sComment = comment;
    variant.m_vMoves.push_back(move);
    return variant;
}

class UndoSnapshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_UndoSnapshots.clear();
        g_RedoSnapshots.clear();
        m_Problem.m_nStipulationPlies = 6;
        m_Problem.m_pStartBoard->m_Squares[4] = WK;
        m_Problem.m_pStartBoard->m_Squares[60] = BK;
        m_Problem.m_sDescription = L"before";
        m_Problem.m_sTags = {L"miniature"};
        m_Problem.m_Variants[L"main"] = MakeVariant(L"main", L"!");
    }
    void TearDown() override
    {
        g_UndoSnapshots.clear();
        g_RedoSnapshots.clear();
    }
    TChessProblem m_Problem;
};

TEST_F(UndoSnapshots, PliesAreRoundedToWholeMoves)
{
    EXPECT_EQ(SnapshotPlies(6), 5);
    EXPECT_EQ(SnapshotPlies(5), 5);
    EXPECT_EQ(SnapshotPlies(1), 1);
    EXPECT_EQ(TUndoSnapshot(m_Problem).m_nPlies, 5);
}

// True exactly when the newest snapshot differs only in the description or
// the tags.
TEST_F(UndoSnapshots, TextOnlyDifferences)
{
    EXPECT_FALSE(UndoTopDiffersOnlyInText(m_Problem));
    EXPECT_FALSE(RedoTopDiffersOnlyInText(m_Problem));

    g_UndoSnapshots.emplace_back(m_Problem);  // equal in every field
    EXPECT_FALSE(UndoTopDiffersOnlyInText(m_Problem));

    PushUndoSnapshot(m_Problem, *m_Problem.m_pStartBoard, std::wstring(L"older text"));
    EXPECT_EQ(g_UndoSnapshots.size(), 2u);
    EXPECT_EQ(g_UndoSnapshots.back().m_sDescription, L"older text");
    EXPECT_TRUE(UndoTopDiffersOnlyInText(m_Problem));  // 6 plies and 5 in the snapshot: 3 moves each

    g_UndoSnapshots.back().m_sDescription = m_Problem.m_sDescription;
    g_UndoSnapshots.back().m_sTags.clear();
    EXPECT_TRUE(UndoTopDiffersOnlyInText(m_Problem));  // the tags alone

    g_UndoSnapshots.back().m_Squares[12] = WP;  // and the position
    EXPECT_FALSE(UndoTopDiffersOnlyInText(m_Problem));

    TVariantMap changed = m_Problem.m_Variants;
    changed[L"main"].m_vMoves[0].m_sComment = L"?";
    PushUndoSnapshot(m_Problem, *m_Problem.m_pStartBoard, changed);
    EXPECT_FALSE(UndoTopDiffersOnlyInText(m_Problem));  // a variant's comment differs

    g_RedoSnapshots.emplace_back(m_Problem);
    g_RedoSnapshots.back().m_sDescription = L"newer";
    g_RedoSnapshots.back().m_nPlies = 7;
    EXPECT_FALSE(RedoTopDiffersOnlyInText(m_Problem));  // another number of moves
    g_RedoSnapshots.back().m_nPlies = 5;
    EXPECT_TRUE(RedoTopDiffersOnlyInText(m_Problem));
}

TEST(VariantsEqual, NameMovesAndComments)
{
    const TVariant a = MakeVariant(L"v", L"c");
    TVariant b = a;
    EXPECT_TRUE(VariantsEqual(a, b));
    b.m_vMoves[0].m_Move.m_nScore = 5;  // the score byte is no part of the move
    b.m_vMoves[0].m_sText = "other text";
    EXPECT_TRUE(VariantsEqual(a, b));
    b.m_vMoves[0].m_Move.m_nPromotion = 12;
    EXPECT_FALSE(VariantsEqual(a, b));
    EXPECT_FALSE(VariantsEqual(a, MakeVariant(L"w", L"c")));
    EXPECT_FALSE(VariantsEqual(a, MakeVariant(L"v", L"d")));
}

}  // namespace
