// Stored moves are valid exactly when chess allows them; Black's legal list
// is the legal move list with the pass under a veto mode.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/move_lists.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TValidityRow {
    const char* m_Fen;
    const char* m_From;
    const char* m_To;
    bool m_bValid;
    const char* m_Note;
};

class StoredMoveValidity : public ::testing::TestWithParam<TValidityRow> {};

TEST_P(StoredMoveValidity, AsChessSays)
{
    const TValidityRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    EXPECT_EQ(IsValidMove(root.Board(), MakeMove(Sq(row.m_From), Sq(row.m_To))), row.m_bValid) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredMoveValidity,
    ::testing::Values(
        TValidityRow{"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", "e4", false, "a double step over an occupied square"},
        TValidityRow{"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", "e3", false, "a straight step onto a piece"},
        TValidityRow{"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", "e4", true, "a free double step"},
        TValidityRow{"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", true, "castling"},
        TValidityRow{"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1", "d2", true, "a knight jump"},
        TValidityRow{"4k3/8/8/8/8/8/3P4/1N2K3 w - - 0 1", "b1", "d2", false, "onto its own pawn"},
        TValidityRow{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "e1", false, "a pass without a veto mode"}));

TEST(LegalBlackMoves, EqualTheLegalListWithThePassUnderAVeto)
{
    TRootPosition root("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", 2);
    TChessboard& p = root.Board();
    TMove legal[MAX_MOVES], ours[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    EXPECT_EQ(GenerateLegalBlackMoves(p, ours), n);
    p.m_nVetoMode = 1;
    const int m = GenerateLegalBlackMoves(p, ours);
    ASSERT_EQ(m, n + 1);
    EXPECT_TRUE(ours[m - 1].IsPass());
    EXPECT_TRUE(IsValidMove(p, ours[m - 1]));
}

}  // namespace
