// Pieces that bear on the black king: the geometric tests on built
// positions, with the edge cases of each.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/white/piece_bearing.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

struct TPieceCase {
    const char* m_sFen;
    const char* m_sPiece;
    bool m_bExpected;
    const char* m_sWhy;
};

template <size_t N>
void CheckPieceCases(const TPieceCase (&cases)[N], bool (*test)(const TChessboard&, int, int))
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        const int s = Sq(c.m_sPiece);
        EXPECT_EQ(test(root.Board(), SquareFile(s), SquareRank(s)), c.m_bExpected) << c.m_sWhy;
    }
}

}  // namespace

TEST(PieceBearing, BoxAroundSquare)
{
    // The box around e5 spans b2-h8.
    TRootPosition open("7k/8/8/8/8/8/8/K7 w - - 0 1", 1);
    const TChessboard& p = open.Board();
    EXPECT_TRUE(CanReachBoxAroundSquare(p, Sq("c3"), Sq("e5"))) << "inside";
    EXPECT_TRUE(CanReachBoxAroundSquare(p, Sq("a1"), Sq("e5"))) << "next to the box";
    // From a1 around the box of h8 (e5-h8): two squares off; the up-right
    // ray b2 is empty here, blocked below.
    EXPECT_TRUE(CanReachBoxAroundSquare(p, Sq("a1"), Sq("h8"))) << "an empty diagonal ray";
    TRootPosition blocked("7k/8/8/8/8/8/1P6/K7 w - - 0 1", 1);
    EXPECT_FALSE(CanReachBoxAroundSquare(blocked.Board(), Sq("a1"), Sq("h8"))) << "the ray blocked at once";
}

TEST(PieceBearing, BishopSteps)
{
    // The white bishop on d2 is pinned by the black bishop on b4 against
    // the king on e1; its step to e3 touches the black king on f4.
    TRootPosition pinned("8/8/8/8/1b3k2/8/3B4/4K3 w - - 0 1", 1);
    TChessboard& p = pinned.Board();
    EXPECT_TRUE(Guarded(p, "step", [&] { return CanBishopMakeDiagonalStep(p, Sq("d2")); }));
    // A bishop in the corner: b2 is off the edge lines but not central.
    TRootPosition corner("7k/8/8/8/8/8/8/B6K w - - 0 1", 1);
    EXPECT_FALSE(CanBishopMakeDiagonalStep(corner.Board(), Sq("a1")));
    EXPECT_TRUE(CanBishopStepOffEdge(corner.Board(), Sq("a1")));
    TRootPosition own("7k/8/8/8/8/8/1P6/B6K w - - 0 1", 1);
    EXPECT_FALSE(CanBishopStepOffEdge(own.Board(), Sq("a1"))) << "its own pawn on b2";
    // A black bishop stepping from b2 to the central c3.
    TRootPosition black("k7/8/8/8/8/3K4/1b6/8 w - - 0 1", 1);
    EXPECT_TRUE(CanBishopMakeDiagonalStep(black.Board(), Sq("b2")));
    EXPECT_TRUE(CanBishopStepOffEdge(black.Board(), Sq("b2")));
}

TEST(PieceBearing, WhitePieceBearsOnKing)
{
    const TPieceCase cases[] = {
        {"8/8/8/4k3/8/8/2N5/K7 w - - 0 1", "c2", true, "a knight two files and three ranks away"},
        {"8/8/8/4k3/8/8/1N6/K7 w - - 0 1", "b2", false, "a knight three files and three ranks away"},
        {"8/8/8/4k3/8/8/8/K4R2 w - - 0 1", "f1", true, "a rook beside the king's file, open way"},
        {"8/8/8/4k3/8/5P2/8/K4R2 w - - 0 1", "f1", false, "its own pawn on the way"},
        {"8/8/8/4k3/8/8/8/K1R5 w - - 0 1", "c1", false, "a rook two files away"},
        {"8/8/8/4k3/8/8/1B6/K7 w - - 0 1", "b2", true, "a bishop on an open diagonal"},
        {"8/8/8/4k3/8/2P5/1B6/K7 w - - 0 1", "b2", false, "a bishop blocked on c3"},
        {"8/8/8/4k3/3P4/8/1B6/K7 w - - 0 1", "b2", true, "a man on d4, next to the king, ends the walk only after it"},
        {"8/8/8/4k3/8/8/8/K1Q5 w - - 0 1", "c1", true, "a queen: the diagonal c1-h6 passes f4"},
    };
    CheckPieceCases(cases, DoesWhitePieceBearOnBlackKing);
}

TEST(PieceBearing, BlackPieceComesToKing)
{
    const TPieceCase cases[] = {
        {"8/8/8/4k3/8/3n4/8/K7 w - - 0 1", "d3", true, "a knight jump to f4, next to the king"},
        {"8/8/8/4k3/8/8/8/K6n w - - 0 1", "h1", false, "a knight too far"},
        {"8/8/8/4k3/8/8/8/K2r4 w - - 0 1", "d1", true, "a rook up the d-file"},
        {"8/8/8/4k3/8/3p4/8/K2r4 w - - 0 1", "d1", false, "its own pawn on the way"},
        {"8/8/8/4k3/8/8/1b6/K7 w - - 0 1", "b2", true, "a bishop along the diagonal"},
        {"8/8/8/4k3/3p4/8/1b6/K7 w - - 0 1", "b2", false, "its own pawn on d4"},
    };
    CheckPieceCases(cases, CanBlackPieceComeNextToOwnKing);
}

TEST(PieceBearing, BishopMovesToKingNeighbourhood)
{
    // The bishop on a1 reaches d4 (next to e5) in one move.
    TRootPosition root("8/8/8/4k3/8/8/8/B6K w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_EQ(Guarded(p, "walk", [&] { return GetMovesToBlackKingNeighbourhood(p, Sq("a1"), 255); }), 1);
    // Every dark neighbour of the king holds a black man.
    TRootPosition full("8/8/3p1p2/4k3/3p1p2/8/8/B6K w - - 0 1", 1);
    TChessboard& q = full.Board();
    EXPECT_EQ(Guarded(q, "full", [&] { return GetMovesToBlackKingNeighbourhood(q, Sq("a1"), Sq("h1")); }), 255);
}

TEST(PieceBearing, StrikeAlongRank)
{
    // The rook on a1 goes up to a6 and strikes along the sixth rank at the
    // knight on d6 beside the king on e5.
    TRootPosition root("8/8/3n4/4k3/8/8/8/R6K w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "strike", [&] { return CanPieceAttackAlongRankNearBlackKing(p, Sq("a1")); }));
    TRootPosition pawn("8/8/3p4/4k3/8/8/8/R6K w - - 0 1", 1);
    EXPECT_FALSE(CanPieceAttackAlongRankNearBlackKing(pawn.Board(), Sq("a1"))) << "a pawn is no figure";
    TRootPosition near("8/8/3n4/4k3/8/8/8/3R3K w - - 0 1", 1);
    EXPECT_FALSE(CanPieceAttackAlongRankNearBlackKing(near.Board(), Sq("d1"))) << "within one file of the king";
}

TEST(PieceBearing, RookLines)
{
    // Through d4: the fourth rank and the d-file are open, a rook on h4.
    TRootPosition open("k7/8/8/8/7R/8/8/K7 w - - 0 1", 1);
    TChessboard& p = open.Board();
    const uint8_t code = Guarded(p, "lines", [&] { return AssessRookLinesThroughSquare(p, 3, 3); });
    EXPECT_EQ(code & 0x05, 0x05) << "the rank, with the rook on it";
    EXPECT_EQ(code & 0x02, 0x02) << "the file";
    // A white knight on the rank between files 1 and 6: no rank part.
    TRootPosition knight("k7/8/8/8/1N5R/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(AssessRookLinesThroughSquare(knight.Board(), 3, 3) & 0x55, 0);
}
