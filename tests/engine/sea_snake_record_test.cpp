// The sea-snake record's layout and the search for its pendulum piece when
// it stands on neither pendulum square.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/forced_mate/board_services.h"
#include "engine/runtime/search_data.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(SeaSnakeRecord, EmptyRecordFollowsNothing)
{
    TSeaSnakeRecord record;
    record.Clear();
    EXPECT_EQ(record.m_Record[SS_PIECE], NoSquare);
    EXPECT_EQ(record.m_Record[SS_PAWN_RUN_SQUARE], NoSquare);
    EXPECT_EQ(record.m_Record[SS_REGION_COUNT], 0);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1);
    EXPECT_EQ(FindTrackedPieceSquare(root.Board(), record), NoSquare);
}

TEST(SeaSnakeRecord, FindsThePendulumPieceNextToItsSquares)
{
    TSeaSnakeRecord record;
    record.Clear();
    record.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("b8"));
    record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq("a7"));
    // A rook beside b8 off a7's file and rank (c8) is found.
    record.m_Record[SS_PIECE] = BR;
    TRootPosition rook("k1r5/8/8/8/8/8/8/4K3 w - - 0 1", 1);
    EXPECT_EQ(FindTrackedPieceSquare(rook.Board(), record), Sq("c8"));
    // A bishop diagonally next to b8 on a7's file or rank: a7 itself is the
    // pendulum square, c7 shares a7's rank.
    record.m_Record[SS_PIECE] = BB;
    TRootPosition bishop("1k6/2b5/8/8/8/8/8/4K3 w - - 0 1", 1);
    EXPECT_EQ(FindTrackedPieceSquare(bishop.Board(), record), Sq("c7"));
    // A bishop with a region: the first region square holding it.
    record.m_Record[SS_BISHOP_REGION] = 1;
    record.m_Record[SS_REGION] = static_cast<uint8_t>(Sq("e5"));
    record.m_Record[SS_REGION + 1] = static_cast<uint8_t>(Sq("c7"));
    record.m_Record[SS_REGION_COUNT] = 2;
    EXPECT_EQ(FindTrackedPieceSquare(bishop.Board(), record), Sq("c7"));
}

}  // namespace
