// The sea-snake record's layout and the search for its pendulum piece when
// it stands on neither pendulum square.
#include <gtest/gtest.h>

#include "board/move_makers.h"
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

namespace {

struct TPawnRow {
    const char* m_Fen;   // Black to move; e5-e4 is played
    bool m_bCaptures;
    const char* m_Note;
};

class BlackPawnCaptures : public ::testing::TestWithParam<TPawnRow> {};

TEST_P(BlackPawnCaptures, AfterThePush)
{
    const TPawnRow& row = GetParam();
    TRootPosition root(row.m_Fen, 2);
    TChessboard& p = root.Board();
    TMove push = MakeMove(Sq("e5"), Sq("e4"));
    TChessboard* after = CopyToNextPly(p);
    ASSERT_EQ(MakeBlackMoveForAnalysis(*after, &push, 0), MOVE_MADE);
    EXPECT_EQ(CanBlackPawnCaptureWhitePiece(*after), row.m_bCaptures) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlackPawnCaptures,
    ::testing::Values(TPawnRow{"k7/8/8/4p3/8/3N4/8/7K b - - 0 1", true, "the knight on d3 is attacked at once"},
                      TPawnRow{"k7/8/8/4p3/8/8/3N4/7K b - - 0 1", true, "the knight on d2 after the next push"},
                      TPawnRow{"k7/8/8/4p3/8/8/3NK3/8 b - - 0 1", false, "the white king stands next to e3"},
                      TPawnRow{"k7/8/8/4p3/8/4P3/3N4/7K b - - 0 1", false, "e3 is blocked"}));

}  // namespace
