// The register probe of a reached position: a mate the register holds is
// known unless the position's squares hide an en-passant capture or a
// castling right, and a doubtful answer of a sub-register never counts. The
// white node's stores pass the same gate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/runtime/search_data.h"
#include "engine/search/register_access.h"
#include "engine/search/probe_services.h"
#include "registers/temporary/temporary_register.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::MakeProblem;

// The position reached by Black's move from -> to on the start position of
// the FEN (which shows the pawn already on its from-square), with White to
// move and the given plies left.
struct TReached {
    std::unique_ptr<TChessProblem> m_pProblem;
    TChessboard* m_pChild = nullptr;
    TReached(const std::string& fen, int from, int to, int plies)
    {
        m_pProblem = MakeProblem(fen, 3);
        TChessboard& parent = *m_pProblem->m_pStartBoard;
        SetRegisterDepth(*m_pProblem->m_TemporaryRegister, ChooseRegisterBucketCount(parent.m_nRootMoves), false);
        m_pChild = &SearchDataOf(parent)->m_pPlyStack[plies + 1];
        std::memcpy(static_cast<void*>(m_pChild), &parent, sizeof parent);
        m_pChild->m_pParent = &parent;
        m_pChild->m_nMoves = static_cast<uint16_t>(plies);
        m_pChild->m_Squares[to] = m_pChild->m_Squares[from];
        m_pChild->m_Squares[from] = 0;
        m_pChild->m_LastMove = MakeMove(from, to);
    }
    // A new fact adds an item, a later one updates it.
    void StoreMate(uint16_t plies) { InsertIntoTemporaryRegister(*m_pProblem->m_TemporaryRegister, plies, *m_pChild, true); }
};

TEST(KnownMateProbe, EnPassantPossibleIsNeverKnown)
{
    const struct {
        const char* m_sFen;
        int m_nFrom, m_nTo;
        bool m_bKnown;
    } rows[] = {
        {"4k3/4p3/8/3P4/8/8/8/4K3 w", 52, 36, false},  // ...e7-e5 beside d5
        {"4k3/7p/8/P7/8/8/8/4K3 w", 55, 39, true},     // ...h7-h5, the pawn on a5 is no neighbour
        {"4k3/4p3/8/8/8/8/8/4K3 w", 52, 36, true},     // no white pawn beside
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_sFen);
        TReached reached(row.m_sFen, row.m_nFrom, row.m_nTo, 5);
        reached.StoreMate(5);
        EXPECT_EQ(IsKnownMateInAggregatedRegister(*reached.m_pChild), row.m_bKnown);
    }
}

// A mate within more plies than are left is not known; within as many or
// fewer it is; a doubtful no-mate of the position's heuristics setting does
// not make it known.
TEST(KnownMateProbe, OnlyAMateWithinThePliesLeft)
{
    TReached reached("4k3/4p3/8/8/8/8/8/4K3 w", 52, 36, 5);
    EXPECT_FALSE(IsKnownMateInAggregatedRegister(*reached.m_pChild));
    reached.StoreMate(7);
    EXPECT_FALSE(IsKnownMateInAggregatedRegister(*reached.m_pChild));
    reached.StoreMate(5);
    EXPECT_TRUE(IsKnownMateInAggregatedRegister(*reached.m_pChild));

    TReached doubtful("4k3/7p/8/8/8/8/8/4K3 w", 55, 39, 5);
    doubtful.m_pChild->m_nHeuristics = 0x1;
    doubtful.m_pProblem->m_TemporaryRegister->Insert(5, *doubtful.m_pChild, 0x1, 0, true);
    EXPECT_FALSE(IsKnownMateInAggregatedRegister(*doubtful.m_pChild));
}

}  // namespace

namespace {

// The white node's stores: only with a root above 9 plies, 3 plies or more
// left, no stop aimed at the thread, and squares that say everything; a
// removed bishop is marked in the stored key and taken off again.
TEST(WhiteNodeStores, GateAndKey)
{
    {
        TReached reached("4k3/4p3/8/8/8/8/8/4K3 w", 52, 36, 5);
        reached.m_pChild->m_nRootMoves = 11;
        StoreMate(*reached.m_pChild, 5);
        EXPECT_TRUE(IsKnownMateInAggregatedRegister(*reached.m_pChild));
    }
    {
        TReached reached("4k3/4p3/8/8/8/8/8/4K3 w", 52, 36, 5);
        reached.m_pChild->m_nRootMoves = 9;  // too shallow a root
        StoreMate(*reached.m_pChild, 5);
        reached.m_pChild->m_nRootMoves = 11;
        EXPECT_FALSE(IsKnownMateInAggregatedRegister(*reached.m_pChild));
    }
    {
        TReached reached("4k3/4p3/8/8/8/8/8/4K3 w", 52, 36, 1);
        reached.m_pChild->m_nRootMoves = 11;
        StoreMate(*reached.m_pChild, 1);  // one ply left: never stored
        reached.m_pChild->m_nMoves = 5;
        EXPECT_FALSE(IsKnownMateInAggregatedRegister(*reached.m_pChild));
    }
    // Nothing stored under the plain squares: an en-passant capture hidden
    // in them, or a stop aimed at the thread.
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "en passant");
        TReached reached(stop ? "4k3/4p3/8/8/8/8/8/4K3 w" : "4k3/4p3/8/3P4/8/8/8/4K3 w", 52, 36, 5);
        reached.m_pChild->m_nRootMoves = 11;
        if (stop)
            reached.m_pProblem->RequestStop();
        StoreMate(*reached.m_pChild, 5);
        EXPECT_EQ(reached.m_pProblem->m_TemporaryRegister->FindSquares(5, reached.m_pChild->m_Squares, 0, 0), 254);
    }
    {
        TReached reached("4k3/4p3/8/8/8/8/8/4K3 w", 52, 36, 5);
        reached.m_pChild->m_nRootMoves = 11;
        reached.m_pChild->m_nVetoMode = 1;  // a restricted search: keyed apart
        uint8_t before[64];
        std::memcpy(before, reached.m_pChild->m_Squares, 64);
        StoreMate(*reached.m_pChild, 5);
        EXPECT_EQ(std::memcmp(before, reached.m_pChild->m_Squares, 64), 0);
        uint8_t keyed[64];
        RegisterKeySquares(*reached.m_pChild, keyed);
        ASSERT_NE(std::memcmp(keyed, before, 64), 0);
        EXPECT_EQ(reached.m_pProblem->m_TemporaryRegister->FindSquares(5, keyed, 0, 0), 1);
        EXPECT_EQ(reached.m_pProblem->m_TemporaryRegister->FindSquares(5, before, 0, 0), 254);
    }
}

}  // namespace
