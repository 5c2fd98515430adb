// The black piece's safe bishop distances on worked boards: free squares
// count moves, squares White takes on are passed but never stopped on.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "board/perft.h"
#include "engine/forced_mate/bishop_distances.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// The distances from one start square for the black piece on `piece`; the
// frontier must end empty.
std::array<int8_t, 64> DistancesFrom(const char* fen, const char* start, const char* piece)
{
    TRootPosition root(fen, 3);
    TChessboard& p = root.Board();
    std::array<int8_t, 64> distances;
    distances.fill(-1);
    TSquareSet frontier;
    frontier.Clear();
    distances[Sq(start)] = 0;
    frontier.Add(static_cast<uint8_t>(Sq(start)));
    Guarded(p, fen, [&] { return ComputeSafeBlackBishopDistances(p, distances.data(), frontier, Sq(piece)); });
    EXPECT_EQ(frontier.m_nCount, 0);
    return distances;
}

}  // namespace

TEST(BishopDistances, SafeTravelByBishopMoves)
{
    // A black bishop on c8, the white king far away on h1, a white pawn on
    // e3; the walk starts on a2.
    const auto d = DistancesFrom("2b4k/8/8/8/8/4P3/8/7K w - - 0 1", "a2", "c8");
    EXPECT_EQ(d[Sq("b1")], 1);
    EXPECT_EQ(d[Sq("e6")], 1) << "a2-e6 along the diagonal";
    EXPECT_EQ(d[Sq("c8")], 2) << "e6 to c8";
    EXPECT_EQ(d[Sq("d5")], 1);
    EXPECT_EQ(d[Sq("a1")], -1) << "another colour";
    EXPECT_GE(d[Sq("h7")], 1);
}

TEST(BishopDistances, NoStopWhereWhiteTakes)
{
    // From h1 the only diagonal runs through g2, which the white king on h3
    // covers and Black does not guard: the piece passes g2 but cannot stop
    // there, so f1 (one turn on g2) is reached only by way of f3 and e2.
    const auto d = DistancesFrom("7k/8/8/8/8/7K/8/8 w - - 0 1", "h1", "h8");
    EXPECT_EQ(d[Sq("g2")], 1);
    EXPECT_EQ(d[Sq("f3")], 1) << "the same bishop move passes g2";
    EXPECT_EQ(d[Sq("e2")], 2);
    EXPECT_EQ(d[Sq("f1")], 3) << "no turn on g2";
}
