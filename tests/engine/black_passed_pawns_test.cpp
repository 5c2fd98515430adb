// Black passed pawns: runners, the ways down the files, the sorting of
// undefended pawns, the free-pawn lists and the white king's squares
// against them, by tables of positions.
#include <gtest/gtest.h>

#include <string>

#include "engine/white/black_passed_pawns.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

std::vector<int> Members(const TSmallByteSet& set) { return std::vector<int>(set.m_Members, set.m_Members + set.m_nCount); }

}  // namespace

TEST(BlackPassedPawns, RunningPawns)
{
    struct TCase {
        const char* fen;
        int runner;
    };
    const TCase cases[] = {
        {"4k2K/8/8/8/8/1p6/8/8 w - - 0 1", Sq("b3")},
        // Its next square covered by another black piece: unclear.
        {"4k2K/8/8/8/8/1p1n4/8/8 w - - 0 1", NoSquare},
        // A white pawn in its cone, diagonally below it.
        {"4k2K/8/8/8/8/1p6/P7/8 w - - 0 1", NoSquare},
        // A white queen right below it.
        {"4k2K/8/8/8/8/1p6/1Q6/8 w - - 0 1", NoSquare},
        // The white king near enough.
        {"4k3/8/8/8/8/1p6/8/3K4 w - - 0 1", NoSquare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        EXPECT_EQ(FindRunningBlackPawn(*position.m_Board), c.runner);
    }
    // No white man in the cone below the b-pawn: unstoppable; the position
    // comes back unchanged.
    TFenPosition runner("4k2K/8/8/8/8/1p6/8/8 w - - 0 1", 9);
    EXPECT_EQ(Guarded(*runner.m_Board, "unstoppable", [&] { return FindUnstoppableBlackPawn(*runner.m_Board); }), Sq("b3"));
    // A white king inside the cone below it stops it.
    TFenPosition caught("4k3/8/8/8/8/1p6/8/1K6 w - - 0 1", 9);
    EXPECT_EQ(FindUnstoppableBlackPawn(*caught.m_Board), NoSquare);
}

TEST(BlackPassedPawns, WaysDownTheFile)
{
    TFenPosition position("4k3/8/8/8/1p6/8/1K5R/8 w - - 0 1", 9);
    TChessboard& p = *position.m_Board;
    EXPECT_FALSE(IsFileBelowSquareEmpty(p, Sq("b4")));
    EXPECT_TRUE(IsFileBelowSquareEmpty(p, Sq("e4")));
    EXPECT_TRUE(IsFileBelowSquareEmpty(p, Sq("e1")));
    EXPECT_FALSE(IsBlackPawnPathFreeAndUnguarded(p, Sq("e4")));   // the rook covers e2
    EXPECT_FALSE(IsBlackPawnPathFreeAndUnguarded(p, Sq("a5")));  // the king covers a3 to a1
    TFenPosition open("4k3/8/8/8/8/8/8/7K w - - 0 1", 9);
    EXPECT_TRUE(IsBlackPawnPathFreeAndUnguarded(*open.m_Board, Sq("a5")));
    EXPECT_TRUE(Guarded(p, "attacked", [&] { return IsFileBelowSquareAttackedByWhite(p, Sq("b4")); }));
    EXPECT_FALSE(IsFileBelowSquareAttackedByWhite(p, Sq("h1")));
}

TEST(BlackPassedPawns, UndefendedPawnsSorted)
{
    struct TCase {
        const char* fen;
        std::vector<int> stoppable, running;
    };
    const std::vector<TCase> cases = {
        // The pawn runs through the white king's square.
        {"4k3/8/8/8/1p6/8/1K6/8 w - - 0 1", {}, {Sq("b4")}},
        // A rook covers b3.
        {"4k3/8/8/8/1p6/7R/1K6/8 w - - 0 1", {Sq("b4")}, {}},
        // A white pawn beside its way.
        {"4k3/8/8/8/1p6/P7/8/7K w - - 0 1", {Sq("b4")}, {}},
        // Defended pawns (b4) go to neither list; c5 runs.
        {"4k3/8/8/2p5/1p6/8/8/7K w - - 0 1", {}, {Sq("c5")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TSmallByteSet stoppable, running;
        stoppable.Clear();
        running.Clear();
        ClassifyUndefendedBlackPawns(*position.m_Board, stoppable, running);
        EXPECT_EQ(Members(stoppable), c.stoppable);
        EXPECT_EQ(Members(running), c.running);
    }
}

TEST(BlackPassedPawns, ColumnsListsAndPromotions)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Kh1", "Ke8 Pb3 Pb4 Ba5");
    EXPECT_TRUE(IsBlackPawnColumnSupported(p, Sq("b2")));
    test_position::PlacePieces(p, "Kh1", "Ke8 Pb3 Pb4 Nd5");
    EXPECT_TRUE(IsBlackPawnColumnSupported(p, Sq("b2")));
    test_position::PlacePieces(p, "Kh1", "Ke8 Pb3 Pb4 Bb6");
    EXPECT_FALSE(IsBlackPawnColumnSupported(p, Sq("b2")));
    // Free pawns: the listed b4 first, then e5 (no white pawn below it);
    // g5 has the h2 pawn in its cone.
    test_position::PlacePieces(p, "Kh1 Ph2", "Ka8 Pb4 Pe5 Pg5");
    TSmallByteSet source, free;
    source.Clear();
    source.Add(static_cast<uint8_t>(Sq("b4")));
    source.Add(static_cast<uint8_t>(Sq("h7")));
    MergeFreeBlackPawns(p, source, free);
    EXPECT_EQ(Members(free), (std::vector<int>{Sq("b4"), Sq("e5")}));
    // A third-rank pawn backed on the first rank by a rook.
    test_position::PlacePieces(p, "Kh1", "Ke8 Rc8 Pb3");
    EXPECT_TRUE(TestBlackPawnsNearPromotion(p, Sq("h5")));
    test_position::PlacePieces(p, "Kh1", "Ke8 Pb3");
    EXPECT_FALSE(TestBlackPawnsNearPromotion(p, Sq("h5")));
}

TEST(BlackPassedPawns, KingSquaresAgainstPawns)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    TSmallByteSet none;
    none.Clear();
    test_position::PlacePieces(p, "Kh1", "Ka8 Pd5");
    // Nothing to consider: 2.
    EXPECT_EQ(RateSquareAgainstBlackPawns(p, Sq("d3"), NoSquare, none, none), 2);
    // d5 ahead of d3: 1; ahead of h2 it is not (four files away): 0.
    EXPECT_EQ(RateSquareAgainstBlackPawns(p, Sq("d3"), Sq("d5"), none, none), 1);
    EXPECT_EQ(RateSquareAgainstBlackPawns(p, Sq("h2"), Sq("d5"), none, none), 0);
    // c4 is attacked by the pawn: 0.
    EXPECT_EQ(RateSquareAgainstBlackPawns(p, Sq("c4"), NoSquare, none, none), 0);
}
