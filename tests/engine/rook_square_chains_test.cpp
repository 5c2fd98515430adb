// Whether a black rook is confined: the safety of a square for it, its free
// lines, the chain scan and the shuttle test, on hand-built positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/rook_square_chains.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;

namespace {

TEST(RookSquareChains, SquareSafety)
{
    TRootPosition root("r6k/1n6/8/4P3/8/8/8/K7 w - - 0 1", 3);
    TChessboard& p = root.Board();
    const TSmallByteSet none{};
    EXPECT_FALSE(Guarded(p, "d6", [&] { return IsSquareSafeForBlackPiece(p, 3, 5, 0, 7, none); }))
        << "a lone white pawn wins d6 far from the black king, though the knight defends it";
    EXPECT_TRUE(IsSquareSafeForBlackPiece(p, 2, 5, 0, 7, none)) << "c6 is attacked by nothing";
    // Excluding the pawn's square leaves d6 to the knight's defence.
    TSmallByteSet pawn{};
    pawn.Add(static_cast<uint8_t>(test_position::Sq("e5")));
    EXPECT_TRUE(IsSquareSafeForBlackPiece(p, 3, 5, 0, 7, pawn));
}

TEST(RookSquareChains, FreeLineLeavesTheGuardsAlone)
{
    TRootPosition root("rn5k/8/8/8/8/8/8/R5K1 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TSmallByteSet guards{};
    guards.Add(static_cast<uint8_t>(test_position::Sq("g1")));
    const TSmallByteSet before = guards;
    EXPECT_TRUE(Guarded(p, "a-file", [&] { return HasFreeLineFromSquare(p, 0, 7, 0, 7, guards); }))
        << "down the a-file the rook meets the white rook";
    EXPECT_TRUE(guards.Equals(before));
}

TEST(RookSquareChains, ScanAndShuttle)
{
    struct TRow {
        const char* m_Fen;
        bool m_bConfined;   // ScanSquareChains
        int m_nShuttle;     // TestBlackRookShuttle
        const char* m_Note;
    };
    const TRow rows[] = {
        {"r6k/8/8/8/8/8/8/6K1 w - - 0 1", false, 0, "an open rook: finds all down the a-file"},
        {"rn5k/p7/8/8/8/8/8/6K1 w - - 0 1", true, 1, "boxed in by its own men: nothing to scan"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        const TSmallByteSet none{};
        TSmallByteSet chain{};
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return ScanSquareChains(p, 0, 7, chain, none); }), row.m_bConfined)
            << row.m_Fen << ": " << row.m_Note;
        TSmallByteSet list{}, answers{};
        TSquareSet tied;
        tied.Clear();
        EXPECT_EQ(TestBlackRookShuttle(p, 0, 7, list, none, answers, tied), row.m_nShuttle)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_TRUE(list.Contains(static_cast<uint8_t>(test_position::Sq("a8"))));
    }
}

}  // namespace
