// Setting up the blocked-figure list: the first pass only, candidates added
// while there is room and never twice, root squares followed back below the
// root; the list queries; the walk over a region closed by blocked pawns.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/blocked_figure_setup.h"
#include "engine/runtime/problem_search_state.h"
#include "engine/runtime/search_data.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using probe_test::PlayLegal;
using probe_test::PlayLegalText;
using test_position::Sq;

namespace {

TChessboard* After(TChessboard& p, const std::string& move) { return PlayLegalText(p, move); }

TEST(BlockedFigureSetup, FirstPassOnlyWithCandidatesAndCounts)
{
    TRootPosition root("qnb4k/ppp5/8/8/8/8/8/K7 b - - 0 1", 4);
    TChessboard& p = root.Board();
    TSearchData& sd = *SearchDataOf(p);
    const uint8_t first[] = {static_cast<uint8_t>(Sq("a8")), static_cast<uint8_t>(Sq("b8"))};
    // The second pass leaves everything alone.
    p.m_nPass = 2;
    SetBlockedBlackFigures(p, 2, first);
    EXPECT_EQ(sd.m_nBlockedFigures, 0);
    EXPECT_FALSE(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK);
    // The first pass lists them, adds c8 and the pawn b7 but not b8 again.
    p.m_nPass = 1;
    sd.m_BlockedState.m_Candidates.Clear();
    sd.m_BlockedState.m_Candidates.Add(static_cast<uint8_t>(Sq("b8")));
    sd.m_BlockedState.m_Candidates.Add(static_cast<uint8_t>(Sq("c8")));
    sd.m_BlockedState.m_Candidates.Add(static_cast<uint8_t>(Sq("b7")));
    SetBlockedBlackFigures(p, 2, first);
    EXPECT_TRUE(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK);
    ASSERT_EQ(sd.m_nBlockedFigures, 4);
    const int expected[] = {Sq("a8"), Sq("b8"), Sq("c8"), Sq("b7")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.m_BlockedSquares[i], expected[i]);
        EXPECT_EQ(sd.m_BlockedFigureSquares2[i], expected[i]) << "at the root the root squares are the squares";
    }
    EXPECT_EQ(p.m_BlockedSquares[4], NoSquare);
    EXPECT_EQ(sd.m_BlockedState.m_nBishopsAndKnights, 2);
    EXPECT_TRUE(sd.m_HeuristicParams.m_bBlockedListedAtRoot);
    EXPECT_TRUE(sd.m_HeuristicParams.m_bBlockedPawnFigures) << "a black pawn is listed";
    EXPECT_EQ(FindBlockedSquareIndex(p, Sq("c8")), 2);
    EXPECT_EQ(FindBlockedSquareIndex(p, Sq("h8")), NoSquare);
    // A full list takes no candidates.
    const uint8_t eight[] = {0, 1, 2, 3, 4, 5, 6, static_cast<uint8_t>(Sq("a8"))};
    sd.m_BlockedState.m_Candidates.Add(static_cast<uint8_t>(Sq("c7")));
    SetBlockedBlackFigures(p, 8, eight);
    EXPECT_EQ(sd.m_nBlockedFigures, 8);
    EXPECT_EQ(FindBlockedSquareIndex(p, Sq("c7")), NoSquare);
    // A square listed twice is found at its first index.
    p.m_BlockedSquares[5] = p.m_BlockedSquares[2];
    EXPECT_EQ(FindBlockedSquareIndex(p, p.m_BlockedSquares[2]), 2);
}

TEST(BlockedFigureSetup, RootSquaresFollowedBackBelowTheRoot)
{
    TRootPosition root("r6k/8/8/8/8/8/8/K7 b - - 0 1", 4);
    TChessboard& p = root.Board();
    TSearchData& sd = *SearchDataOf(p);
    sd.m_BlockedState.m_Candidates.Clear();
    TChessboard* c = After(*After(p, "a8a5"), "a1b1");
    c->m_nPass = 1;
    const uint8_t listed[] = {static_cast<uint8_t>(Sq("a5"))};
    SetBlockedBlackFigures(*c, 1, listed);
    EXPECT_EQ(sd.m_BlockedFigureSquares2[0], Sq("a8"));
    EXPECT_FALSE(sd.m_HeuristicParams.m_bBlockedListedAtRoot);
    EXPECT_EQ(sd.m_BlockedState.m_nSetAtPlies, c->m_nMoves);
    EXPECT_EQ(TraceSquareToRoot(*c, Sq("b1")), Sq("a1"));
    EXPECT_EQ(TraceSquareToRoot(*c, Sq("e4")), Sq("e4"));
}

TEST(BlockedFigureSetup, OnlyFreePieceARookNextToTheKing)
{
    const struct {
        const char* m_Fen;
        bool m_bAnswer;
        const char* m_Note;
    } rows[] = {
        {"b5rk/8/8/8/8/8/8/K7 b - - 0 1", true, "the bishop listed, the rook beside the king"},
        {"b4r1k/8/8/8/8/8/8/K7 b - - 0 1", false, "the rook two squares away"},
        {"b5nk/8/8/8/8/8/8/K7 b - - 0 1", false, "a knight beside the king"},
        {"b4rrk/8/8/8/8/8/8/K7 b - - 0 1", false, "two free pieces"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        p.m_nPass = 1;
        SearchDataOf(p)->m_BlockedState.m_Candidates.Clear();
        const uint8_t listed[] = {static_cast<uint8_t>(Sq("a8"))};
        SetBlockedBlackFigures(p, 1, listed);
        EXPECT_EQ(IsOnlyFreeBlackPieceRookNextToKing(p), row.m_bAnswer);
    }
}

TEST(BlockedFigureSetup, RegionClosedByBlockedPawns)
{
    const struct {
        const char* m_Fen;
        const char* m_From;
        bool m_bClosed;
        int m_nRams;
        const char* m_Note;
    } rows[] = {
        {"8/1p6/1P6/8/8/8/8/K6k w - - 0 1", "a8", true, 1, "the corner closed by one blocked pawn"},
        {"8/1p1p4/1P1P4/8/8/8/8/K6k w - - 0 1", "c8", true, 2, "two blocked pawns close the edge square"},
        {"8/1pp5/1PP5/8/8/8/8/K6k w - - 0 1", "a8", false, 0, "a black pawn beside the blocked one"},
        {"8/1N6/8/8/8/8/8/K6k w - - 0 1", "a8", false, 0, "a white piece on the diagonal"},
        {"8/1p6/8/8/8/8/8/K6k w - - 0 1", "a8", false, 0, "a black pawn nothing blocks"},
        {"8/8/8/8/8/8/8/K6k w - - 0 1", "d4", false, 0, "an open board reaches the white king"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 1);
        uint8_t path[64];
        TSmallByteSet rams{};
        TSquareSet visited{};
        const int s = Sq(row.m_From);
        EXPECT_EQ(ExploreKingRegionRecursive(root.Board(), SquareFile(s), SquareRank(s), path, 0, rams, visited),
                  row.m_bClosed);
        if (row.m_bClosed) {
            EXPECT_EQ(rams.m_nCount, row.m_nRams);
        }
        EXPECT_TRUE(visited.Contains(static_cast<uint8_t>(s)));
    }
}

}  // namespace
