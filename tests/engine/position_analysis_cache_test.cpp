// The cache of white-king analyses: the reduced key (white king and the
// moving black piece out), shared entries with merged regions, the store
// rules, route values and triangle codes.
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/position_analysis_cache.h"
#include "engine/runtime/search_data.h"

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

struct TBoard {
    TRootPosition m_Root;
    explicit TBoard(const char* fen, int plies = 11) : m_Root(fen, plies)
    {
        m_Root.Board().m_nMoves = static_cast<uint16_t>(plies);
        SearchDataOf(m_Root.Board())->m_SeaSnake.Clear();
    }
    TChessboard& operator*() { return m_Root.Board(); }
};

// Every square passable except the listed ones, marked 1.
void OpenCodes(int8_t* codes, std::initializer_list<int> marked = {})
{
    std::memset(codes, 0, 64);
    for (int s : marked)
        codes[s] = 1;
}

const std::map<uint8_t, TSmallByteSet> NO_ROUTES;

}  // namespace

TEST(PositionAnalysisCache, KeyLeavesOutTheWhiteKingAndTheMovingPiece)
{
    TBoard board("7k/8/8/3r4/8/8/2p5/K7 w - - 0 1");
    TReducedPosition key;
    std::memcpy(key.data(), (*board).m_Squares, 64);
    EXPECT_TRUE(ReducePositionKey(key, Sq("d5"), Sq("h1"), *board));
    EXPECT_EQ(0, key[Sq("a1")]);
    EXPECT_EQ(0, key[Sq("d5")]);
    EXPECT_EQ(BK, key[Sq("h8")]);
    // A pawn is no moving piece; a line piece beside a is.
    std::memcpy(key.data(), (*board).m_Squares, 64);
    EXPECT_FALSE(ReducePositionKey(key, Sq("c2"), Sq("h1"), *board));
    EXPECT_EQ(BP, key[Sq("c2")] & 0xDF);
    std::memcpy(key.data(), (*board).m_Squares, 64);
    EXPECT_TRUE(ReducePositionKey(key, Sq("d4"), Sq("h4"), *board));  // the rook on d5, off h4's lines
    EXPECT_EQ(0, key[Sq("d5")]);
}

TEST(PositionAnalysisCache, KingSquaresShareOneEntryAndMergeTheirRegions)
{
    TPositionAnalysisCache cache;
    int8_t codes[64];
    OpenCodes(codes);
    // A wall of marked squares on the d-file splits the board.
    for (int r = 0; r < 8; ++r)
        codes[MakeSquare(3, r)] = 1;
    TBoard left("7k/8/8/8/8/8/8/K7 w - - 0 1");
    TBoard right("7k/8/8/8/8/8/8/6K1 w - - 0 1");
    cache.Insert(*left, codes, -1, -1, Sq("b8"), NO_ROUTES);
    EXPECT_EQ(1u, cache.Size());
    TPositionAnalysisEntry* e = cache.Find(*left, -1, -1);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(24, e->m_nRegionCount);  // files a to c
    EXPECT_EQ(7, e->m_Plane2[Sq("a1")]);
    EXPECT_TRUE(e->m_Plane3[Sq("a1")] == Sq("a2") || e->m_Plane3[Sq("a1")] == Sq("b2"));
    EXPECT_EQ(1, e->m_Plane2[Sq("a7")]);
    EXPECT_EQ(Sq("b8"), e->m_Plane3[Sq("a7")]);
    // The other king square finds the same entry and adds its own side
    // (toward the set-up's approach square).
    SearchDataOf(*right)->m_SeaSnake.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq("b8"));
    EXPECT_EQ(e, cache.Find(*right, -1, -1));
    EXPECT_EQ(1u, cache.Size());
    // Files f to h join: the first analysis coded the wall's neighbours on
    // the c- and e-files 2 (each trio along the wall), which the king no
    // longer enters.
    EXPECT_EQ(24 + 24, e->m_nRegionCount);
    EXPECT_EQ(2, e->m_Plane1[Sq("e1")]);
    EXPECT_EQ(-1, e->m_Plane2[Sq("g1")]);    // no way across the wall
    EXPECT_EQ(7, e->m_Plane2[Sq("a1")]);     // the first side's values stay
}

TEST(PositionAnalysisCache, InsertKeepsAFullEntryReplaceOverwrites)
{
    TPositionAnalysisCache cache;
    int8_t open[64], marked[64];
    OpenCodes(open);
    OpenCodes(marked, {Sq("e4")});
    TBoard shallow("7k/8/8/8/8/8/8/K7 w - - 0 1", 7);
    TBoard deep("7k/8/8/8/8/8/8/K7 w - - 0 1", 11);
    cache.Insert(*shallow, open, -1, -1, Sq("h1"), NO_ROUTES);
    EXPECT_EQ(1, cache.Find(*deep, -1, -1)->m_bFewPlies);
    cache.Insert(*deep, marked, -1, -1, Sq("h1"), NO_ROUTES);  // rebuilds the few-plies entry
    TPositionAnalysisEntry* e = cache.Find(*deep, -1, -1);
    EXPECT_EQ(0, e->m_bFewPlies);
    EXPECT_EQ(1, e->m_Plane1[Sq("e4")]);
    cache.Insert(*deep, open, -1, -1, Sq("h1"), NO_ROUTES);  // kept
    EXPECT_EQ(1, e->m_Plane1[Sq("e4")]);
    cache.Replace(*deep, open, -1, -1, Sq("h1"), NO_ROUTES);  // overwritten in place
    EXPECT_EQ(e, cache.Find(*deep, -1, -1));
    EXPECT_EQ(0, e->m_Plane1[Sq("e4")]);
}

TEST(PositionAnalysisCache, TrianglesFartherThanTheNearestSquareLoseTheTempo)
{
    TPositionAnalysisEntry e;
    OpenCodes(e.m_Plane1, {Sq("d4"), Sq("e4")});
    TBoard board("7k/8/8/8/8/8/8/K7 w - - 0 1");
    ComputeAnalysisTable(*board, e, Sq("h4"));
    // d4 and e4 are marked: the king cannot pass them and they have no
    // route value. Each trio of the pair with a common neighbour codes 2 the
    // neighbour, whose value exceeds theirs; the pair stays marked.
    EXPECT_EQ(-1, e.m_Plane2[Sq("d4")]);
    for (const char* s : {"d3", "e3", "d5", "e5"})
        EXPECT_EQ(2, e.m_Plane1[Sq(s)]) << s;
    for (const char* s : {"d4", "e4"})
        EXPECT_EQ(1, e.m_Plane1[Sq(s)]) << s;
    for (const char* s : {"c4", "f4", "c5", "a1"})
        EXPECT_EQ(0, e.m_Plane1[Sq(s)]) << s;
    EXPECT_EQ(3, e.m_Plane2[Sq("e3")]);  // e3-f3-g3-h4
}
