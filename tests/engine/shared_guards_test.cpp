// Squares two pieces share around them and that one guard alone holds.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/shared_guards.h"
#include "tests/support/test_position.h"

using test_position::SetOf;
using test_position::Sq;

namespace {


std::vector<int> Members(const TSmallByteSet& set)
{
    return std::vector<int>(set.m_Members, set.m_Members + set.m_nCount);
}

}  // namespace

TEST(SharedGuards, SquaresAroundAPiece)
{
    TRootPosition root("7k/8/8/4r3/3R4/8/8/7K w - - 0 1", 1);
    TSmallByteSet around;
    TestPinsAroundSquare(root.Board(), Sq("d4"), around);
    EXPECT_EQ(Members(around), (std::vector<int>{Sq("d3"), Sq("c4"), Sq("e4"), Sq("d5")}));
    TestPinsAroundSquare(root.Board(), Sq("a1"), around);
    EXPECT_EQ(around.m_nCount, 0) << "an empty square bears on nothing";
}

TEST(SharedGuards, MapsTheSinglyGuardedSharedSquares)
{
    struct TRow {
        const char* fen;
        std::vector<int> shared;  // the map's list for e5
        const char* why;
    };
    const TRow rows[] = {
        {"7k/8/8/4r3/3R4/8/8/7K w - - 0 1", {Sq("e4"), Sq("d5")}, "e4 and d5: only the d4 rook guards them"},
        {"7k/8/8/4r3/2PR4/8/8/7K w - - 0 1", {Sq("e4")}, "the c4 pawn guards d5 too"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 1);
        std::map<uint8_t, TSmallByteSet> map;
        EXPECT_TRUE(MapSinglyGuardedSharedSquares(root.Board(), Sq("d4"), SetOf({"e5"}), map)) << row.why;
        ASSERT_EQ(map.count(static_cast<uint8_t>(Sq("e5"))), 1u) << row.why;
        EXPECT_EQ(Members(map[static_cast<uint8_t>(Sq("e5"))]), row.shared) << row.why;
        // Asked again, nothing is listed twice.
        MapSinglyGuardedSharedSquares(root.Board(), Sq("d4"), SetOf({"e5"}), map);
        EXPECT_EQ(Members(map[static_cast<uint8_t>(Sq("e5"))]), row.shared) << row.why;
    }
}

TEST(SharedGuards, APieceBearingOnTheFirstClearsTheMap)
{
    TRootPosition root("7k/8/8/4b3/3R4/8/8/7K w - - 0 1", 1);
    std::map<uint8_t, TSmallByteSet> map;
    map[7].Clear().Add(8);
    EXPECT_TRUE(MapSinglyGuardedSharedSquares(root.Board(), Sq("d4"), SetOf({"e5"}), map));
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(MapSinglyGuardedSharedSquares(root.Board(), Sq("d4"), SetOf({}), map)) << "an empty list";
}
