// The sea snake's guard duties of the white pieces and the keeper walk of
// the white king while a bishop keeps a black rook pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "board/perft.h"
#include "engine/predicates/sea_snake_duties.h"
#include "engine/runtime/search_data.h"
#include "tests/support/test_position.h"

using test_position::SetOf;
using test_position::Sq;

namespace {


TEST(SeaSnakeDuties, ActiveWhitePawns)
{
    struct TCase {
        const char* fen;
        const char* pawn;
        bool active;
        bool held;
    };
    const TCase cases[] = {
        {"k7/8/8/8/3p4/2P5/8/K7 w - - 0 1", "c3", true, false},    // a capture on d4
        {"k7/2p5/8/8/8/2P5/8/K7 w - - 0 1", "c3", false, false},   // a black pawn ahead on its file
        {"k7/8/8/8/8/2P5/8/K7 w - - 0 1", "c3", true, false},      // a free way forward
        {"8/8/8/8/2k5/2P5/8/K7 w - - 0 1", "c3", false, true},     // b4 next to the king, nothing else covers it
        {"8/8/8/8/2k5/2P5/8/K2R4 w - - 0 1", "c3", false, true},   // d1 covers d4 but not b4
        {"8/8/8/8/2k5/2P5/8/KR1R4 w - - 0 1", "c3", true, false},  // both covered by the rooks
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 1);
        bool held = true;
        EXPECT_EQ(IsWhitePawnActive(root.Board(), Sq(c.pawn), &held), c.active) << c.fen;
        EXPECT_EQ(held, c.held) << c.fen;
    }
}

TEST(SeaSnakeDuties, ListedDutiesAreSquaresOnlyThatPieceKeeps)
{
    // The black rook on a5 may go along the fifth rank and the a-file; the
    // bishop on c3 alone keeps e5 and a1 from it.
    TRootPosition root("7k/8/8/r7/8/2B5/8/7K w - - 0 1", 1);
    TChessboard& p = root.Board();
    TFigureDuties duties;
    ASSERT_TRUE(ListGuardDuties(p, Sq("c3"), SetOf({"a5"}), duties));
    ASSERT_EQ(duties.size(), 1u);
    const TSmallByteSet& kept = duties[static_cast<uint8_t>(Sq("a5"))];
    EXPECT_EQ(kept.m_nCount, 2);
    for (const char* s : {"e5", "a1"})
        EXPECT_TRUE(kept.Contains(static_cast<uint8_t>(Sq(s)))) << s;
    // A knight on d3 covers e5 too: only a1 is the bishop's alone.
    TRootPosition shared("7k/8/8/r7/8/2BN4/8/7K w - - 0 1", 1);
    ASSERT_TRUE(ListGuardDuties(shared.Board(), Sq("c3"), SetOf({"a5"}), duties));
    EXPECT_EQ(duties[static_cast<uint8_t>(Sq("a5"))].m_nCount, 1);
    EXPECT_TRUE(duties[static_cast<uint8_t>(Sq("a5"))].Contains(static_cast<uint8_t>(Sq("a1"))));
    // A free figure that reaches the piece itself: a duty, with nothing listed.
    TRootPosition attacked("7k/8/8/r1B5/8/8/8/7K w - - 0 1", 1);
    EXPECT_TRUE(ListGuardDuties(attacked.Board(), Sq("c5"), SetOf({"a5"}), duties));
    EXPECT_TRUE(duties.empty());
    // No free figure: no duty.
    EXPECT_FALSE(ListGuardDuties(p, Sq("c3"), SetOf({}), duties));
}

TEST(SeaSnakeDuties, PiecesWithoutDutiesRejectTheSetUp)
{
    struct TCase {
        const char* fen;
        bool accepted;
        const char* note;
    };
    const TCase cases[] = {
        {"7k/8/8/r7/8/2B5/8/7K w - - 0 1", true, "the bishop keeps squares from the rook"},
        {"7k/8/8/r7/8/2B5/7N/7K w - - 0 1", false, "the h2 knight is far from the king and idle"},
        {"7k/8/8/r7/4N3/2B5/8/7K w - - 0 1", true, "the e4 knight keeps c5 and g5"},
        {"7k/8/4N3/r7/2B5/8/8/7K w - - 0 1", true, "the e6 knight, three files and two ranks away, is not examined"},
        {"7k/8/8/r7/2B5/8/8/4N2K w - - 0 1", false, "the e1 knight is examined and idle"},
        {"7k/8/8/r4p1p/8/2B5/5P1P/3K2BR w - - 0 1", true, "the g1 bishop and h1 rook are hemmed in, the pawns stuck"},
        {"7k/8/8/r4p1p/8/2B5/5P2/3K2BR w - - 0 1", false, "with h2 open they are idle"},
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 9);
        TChessboard& p = root.Board();
        TSeaSnakeRecord record;
        record.Clear();
        TSmallByteSet stuck;
        stuck.Clear();
        TGuardDutyMap duties;
        std::vector<TSeaSnakeWalkStep> walk;
        EXPECT_EQ(ComputeGuardDutyMap(p, record, SetOf({}), SetOf({}), stuck, SetOf({"a5"}), duties, walk), c.accepted)
            << c.note;
        EXPECT_TRUE(walk.empty());
    }
}

// Black: Kh8, Rg7 pinned by the a1 bishop, Ph7 and the pendulum bishop on
// g8, pendulum squares g8 and e6. The white king walks from e1 to e6.
const char* const kPinnedRookFen = "6bk/6rp/8/8/8/8/8/B3K3 w - - 0 1";
TSeaSnakeRecord PinnedRookRecord()
{
    TSeaSnakeRecord record;
    record.Clear();
    record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq("e6"));
    record.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("g8"));
    record.m_Record[SS_PIECE] = BB;
    return record;
}

TEST(SeaSnakeDuties, KeeperWalkIsAShortestWalkKeepingThePin)
{
    TRootPosition root(kPinnedRookFen, 9);
    TChessboard& p = root.Board();
    TSeaSnakeRecord record = PinnedRookRecord();
    std::vector<TSeaSnakeWalkStep> walk;
    ASSERT_TRUE(ComputeKeeperKingWalk(p, Sq("a1"), Sq("g7"), record, walk));
    ASSERT_EQ(walk.size(), 6u) << "e1 to e6 is five king steps";
    EXPECT_EQ(walk.front().m_nSquare, Sq("e1"));
    EXPECT_EQ(walk.back().m_nSquare, Sq("e6"));
    for (size_t i = 1; i < walk.size(); ++i)
        EXPECT_EQ(KingDistance(walk[i - 1].m_nSquare, walk[i].m_nSquare), 1);
    const int pinLine[] = {Sq("b2"), Sq("c3"), Sq("d4"), Sq("e5")};
    for (const TSeaSnakeWalkStep& step : walk) {
        EXPECT_NE(step.m_nSquare, Sq("d5")) << "the pendulum holds d5 from both of its squares";
        if (step.m_nSquare == Sq("e1"))
            continue;
        if (std::find(std::begin(pinLine), std::end(pinLine), step.m_nSquare) != std::end(pinLine)) {
            // On the pin line the bishop must stand beyond the king.
            ASSERT_GT(step.m_KeeperSquares.m_nCount, 0);
            for (int i = 0; i < step.m_KeeperSquares.m_nCount; ++i)
                EXPECT_GT(SquareRank(step.m_KeeperSquares.m_Members[i]), SquareRank(step.m_nSquare));
        } else {
            EXPECT_EQ(step.m_KeeperSquares.m_nCount, 0) << "every bishop square keeps the pin";
        }
    }
    // Not a bishop, or no walk at all.
    EXPECT_FALSE(ComputeKeeperKingWalk(p, Sq("e1"), Sq("g7"), record, walk));
    EXPECT_TRUE(walk.empty());
    record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq("f7"));   // the rook covers f7
    EXPECT_FALSE(ComputeKeeperKingWalk(p, Sq("a1"), Sq("g7"), record, walk));
    // Damaged bytes are none.
    record.m_Record[SS_PENDULUM_2] = 200;
    EXPECT_FALSE(ComputeKeeperKingWalk(p, Sq("a1"), Sq("g7"), record, walk));
    EXPECT_FALSE(ComputeKeeperKingWalk(p, Sq("a1"), 255, record, walk));
}

TEST(SeaSnakeDuties, PinnedRookOnTheKingsWay)
{
    // The white king reaches neither pendulum square with or without the
    // rook: g8 is the black king's.
    TRootPosition root(kPinnedRookFen, 9);
    TChessboard& p = root.Board();
    TSeaSnakeRecord record = PinnedRookRecord();
    EXPECT_EQ(FindPinnedRookBlockingKingWalk(p, record), NoSquare);
    // Without a pendulum nothing is looked for.
    record.m_Record[SS_PENDULUM_1] = NoSquare;
    EXPECT_EQ(FindPinnedRookBlockingKingWalk(p, record), NoSquare);
}

}  // namespace
