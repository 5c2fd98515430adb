// The black piece's safe bishop distances on worked boards: free squares
// count moves, squares White takes on are reached but not passed through.
#include <gtest/gtest.h>

#include <cstring>

#include "board/perft.h"
#include "engine/forced_mate/bishop_distances.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

}  // namespace

TEST(BishopDistances, SafeTravelByBishopMoves)
{
    // A black bishop on c8, the white king far away on h1, a white pawn on
    // e3; the walk starts on a2.
    TRootPosition root("2b4k/8/8/8/8/4P3/8/7K w - - 0 1", 3);
    TChessboard& p = root.Board();
    int8_t distances[64];
    std::memset(distances, -1, sizeof distances);
    TSquareSet frontier;
    frontier.Clear();
    distances[Sq("a2")] = 0;
    frontier.Add(static_cast<uint8_t>(Sq("a2")));
    Guarded(p, "distances", [&] { return ComputeSafeBlackBishopDistances(p, distances, frontier, Sq("c8")); });
    EXPECT_EQ(frontier.m_nCount, 0);
    EXPECT_EQ(distances[Sq("b1")], 1);
    EXPECT_EQ(distances[Sq("e6")], 1) << "a2-e6 along the diagonal";
    EXPECT_EQ(distances[Sq("c8")], 2) << "e6 to c8";
    EXPECT_EQ(distances[Sq("d5")], 1);
    EXPECT_EQ(distances[Sq("a1")], -1) << "another colour";
    EXPECT_GE(distances[Sq("h7")], 1);
}

// A square White takes on is reached but is no stop: nothing beyond it is
// reached through it.
TEST(BishopDistances, NoStopWhereWhiteTakes)
{
    // From h1 the only diagonal runs through g2, which the white king on h3
    // covers and Black does not guard: the piece passes g2 but cannot stop
    // there, so f1 (one turn on g2) is reached only by way of f3 and e2.
    TRootPosition root("7k/8/8/8/8/7K/8/8 w - - 0 1", 3);
    TChessboard& p = root.Board();
    int8_t distances[64];
    std::memset(distances, -1, sizeof distances);
    TSquareSet frontier;
    frontier.Clear();
    distances[Sq("h1")] = 0;
    frontier.Add(static_cast<uint8_t>(Sq("h1")));
    ComputeSafeBlackBishopDistances(p, distances, frontier, Sq("h8"));
    EXPECT_EQ(distances[Sq("g2")], 1);
    EXPECT_EQ(distances[Sq("f3")], 1) << "the same bishop move passes g2";
    EXPECT_EQ(distances[Sq("e2")], 2);
    EXPECT_EQ(distances[Sq("f1")], 3) << "no turn on g2";
}
