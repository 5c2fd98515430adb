// Counts and tests around the black king and on rectangles of squares, on
// built positions; the position comes back as it was.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/white/king_region_counts.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

}  // namespace

TEST(KingRegionCounts, ActiveRooks)
{
    struct TCase {
        const char* m_sFen;
        int m_nExpected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        // The rook on a4 looks along the king's rank through the black
        // bishop, which does not count for the walk.
        {"8/8/8/8/R1b2k2/8/8/K7 w - - 0 1", 1, "behind the black minor piece"},
        // A black pawn on b5 attacks a4.
        {"8/8/8/1p6/R1b2k2/8/8/K7 w - - 0 1", 0, "attacked by a black pawn"},
        // On a file beside the king with the way to its rank open.
        {"8/8/8/8/5k2/8/8/K5R1 w - - 0 1", 1, "beside the king's file"},
        {"8/8/8/8/5k2/8/6P1/K5R1 w - - 0 1", 0, "its own pawn in the way"},
        // Next to the king and loose: not counted; guarded: counted.
        {"8/8/8/8/5k2/6R1/8/K7 w - - 0 1", 0, "loose next to the king"},
        {"8/8/8/8/5k2/6R1/7K/8 w - - 0 1", 1, "guarded next to the king"},
        {"8/8/8/8/5k2/8/8/K1R5 w - - 0 1", 0, "far from the king's lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, c.m_sWhy, [&] { return CountActiveWhiteRooksNearBlackKing(p); }), c.m_nExpected) << c.m_sWhy;
    }
}

TEST(KingRegionCounts, KnightSquaresAndCone)
{
    // a8's knight squares are b6 and c7.
    TRootPosition pawns("k7/2p5/1p6/8/8/8/8/K7 w - - 0 1", 1);
    EXPECT_TRUE(AreKnightSquaresBlockedByBlack(pawns.Board(), 0, 7));
    TRootPosition one("k7/2p5/8/8/8/8/8/K7 w - - 0 1", 1);
    EXPECT_FALSE(AreKnightSquaresBlockedByBlack(one.Board(), 0, 7));
    EXPECT_FALSE(IsSquareInConeAhead(Sq("d4"), Sq("d4")));
    EXPECT_TRUE(IsSquareInConeAhead(Sq("d4"), Sq("d2")));
    EXPECT_FALSE(IsSquareInConeAhead(Sq("d3"), Sq("d1")));
    EXPECT_TRUE(IsSquareInConeAhead(Sq("d4"), Sq("e3")));
    EXPECT_FALSE(IsSquareInConeAhead(Sq("d4"), Sq("e2")));
    EXPECT_TRUE(IsSquareInConeAhead(Sq("d1"), Sq("e4")));
    EXPECT_FALSE(IsSquareInConeAhead(Sq("d1"), Sq("e3")));
    EXPECT_TRUE(IsSquareInConeAhead(Sq("d4"), Sq("f4")));
    EXPECT_FALSE(IsSquareInConeAhead(Sq("d4"), Sq("g8")));
}

TEST(KingRegionCounts, HeldSquaresInRectangle)
{
    // The white rook on c1 holds the c-file below c4; Black covers nothing.
    TRootPosition root("7k/8/8/8/8/8/8/K1R5 w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "held", [&] { return HasWhiteHeldSquareInRect(p, 2, 2, 3); }));
    EXPECT_FALSE(HasWhiteHeldSquareInRect(p, 2, 2, -1)) << "a last rank below 0";
    EXPECT_FALSE(HasWhiteHeldSquareInRect(p, 5, 4, 3)) << "a first file beyond the last";
    EXPECT_FALSE(Guarded(p, "lifted", [&] { return HasWhiteHeldSquareInRectWithoutPiece(p, 4, 4, 3, Sq("c1")); }));
    EXPECT_TRUE(IsAnySquareInRectAttackedByWhite(p, 4, 4, 3, Sq("h8")));
    EXPECT_FALSE(IsAnySquareInRectAttackedByWhite(p, 4, 4, 3, Sq("c1"))) << "the rook emptied";
}

TEST(KingRegionCounts, AroundTheBlackKing)
{
    TRootPosition lone("8/8/8/4k3/8/8/8/K7 w - - 0 1", 1);
    TChessboard& p = lone.Board();
    EXPECT_EQ(CountBlackPiecesAroundBlackKing(p), 0);
    EXPECT_FALSE(HasBlackPieceNextToBlackKing(p));
    EXPECT_EQ(IsSquareTwoLinesFromBlackKingAlongEdge(p, Sq("a1")), 255) << "the king in the centre";
    TRootPosition crowd("8/8/3np3/4k3/3p4/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(CountBlackPiecesAroundBlackKing(crowd.Board()), 1);
    EXPECT_TRUE(HasBlackPieceNextToBlackKing(crowd.Board()));
    EXPECT_EQ(CountBlackPawnsAround(crowd.Board(), Sq("e5")), 2);
    EXPECT_EQ(CountBlackPawnsAround(crowd.Board(), Sq("h8")), 0);
    // The king on the h-file: distances along it are rank distances.
    TRootPosition edge("8/8/8/7k/8/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(IsSquareTwoLinesFromBlackKingAlongEdge(edge.Board(), Sq("h7")), 1);
    EXPECT_EQ(IsSquareTwoLinesFromBlackKingAlongEdge(edge.Board(), Sq("a6")), 0);
    EXPECT_EQ(IsSquareThreeLinesFromBlackKingAlongEdge(edge.Board(), Sq("h7")), 0);
    EXPECT_EQ(IsSquareThreeLinesFromBlackKingAlongEdge(edge.Board(), Sq("h1")), 1);
    // The rook on g1 attacks g4, g5, g6; the bishop on f3 e4 and g4 as well.
    TRootPosition net("8/8/8/7k/8/5B2/8/K5R1 w - - 0 1", 1);
    EXPECT_EQ(SumWhiteAttackersAroundBlackKing(net.Board()), 4);
    EXPECT_EQ(SumUnpinnedWhiteAttackersAroundBlackKing(net.Board()), 4);
}

TEST(KingRegionCounts, UnguardedRay)
{
    // Up the a-file from a1: the black pawn on b4 guards a3, and the knight
    // on d5 protects the pawn, so a3 is guarded; without the knight the
    // pawn's guard does not count.
    TRootPosition root("7k/8/8/3n4/1p6/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(CountUnguardedSquaresAlongRay(root.Board(), 0, 0, 0, 1), 6);
    TRootPosition loose("7k/8/8/8/1p6/8/8/K7 w - - 0 1", 1);
    EXPECT_EQ(CountUnguardedSquaresAlongRay(loose.Board(), 0, 0, 0, 1), 7);
    EXPECT_EQ(CountUnguardedSquaresAlongRay(loose.Board(), 0, 7, 0, 1), 0) << "the first step leaves the board";
}

TEST(KingRegionCounts, BlockedFigures)
{
    TRootPosition root("7k/8/8/8/8/8/1b6/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    TSearchData* data = SearchDataOf(p);
    data->m_nBlockedFigures = 1;
    data->m_BlockedFigureSquares[0] = static_cast<uint8_t>(Sq("b2"));
    p.m_BlockedSquares[0] = static_cast<uint8_t>(Sq("b2"));
    EXPECT_FALSE(IsBlockedFigureOnStartSquare(p, Sq("b2"))) << "the heuristic is off";
    p.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_TRUE(IsBlockedFigureOnStartSquare(p, Sq("b2")));
    EXPECT_FALSE(IsBlockedFigureOnStartSquare(p, Sq("c3")));
    EXPECT_FALSE(HasFreeListedBlockedFigureNear(p, Sq("c3"))) << "not in the passed-figure list";
    data->m_PassedFigureSquares.Clear();
    data->m_PassedFigureSquares.Add(static_cast<uint8_t>(Sq("b2")));
    EXPECT_TRUE(HasFreeListedBlockedFigureNear(p, Sq("c3")));
    EXPECT_FALSE(HasFreeListedBlockedFigureNear(p, Sq("e5"))) << "too far";
    data->m_nBlockedFigures = 0;
    data->m_PassedFigureSquares.Clear();
}
