// Catching pawns: clearing a line, a white piece reaching a black pawn's
// path, a black knight getting in front of a white pawn.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/white/pawn_line_clearing.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

struct TLineCase {
    const char* m_sFen;
    const char* m_sFrom;
    const char* m_sTo;
    bool m_bExpected;
    const char* m_sWhy;
};

}  // namespace

TEST(PawnLineClearing, LineClearing)
{
    const TLineCase cases[] = {
        {"7k/8/8/8/8/8/8/R1n1b2K w - - 0 1", "a1", "g1", false, "two pieces between the ends"},
        {"7k/8/8/8/8/8/8/R6K w - - 0 1", "a1", "g1", true, "an empty line"},
        // The black knight on g7 touches the king on h8; nothing of White's
        // attacks it.
        {"7k/6n1/8/8/8/8/8/K7 w - - 0 1", "a1", "h8", false, "an untouched black piece next to its king"},
        {"7k/8/8/8/3n4/8/8/K7 w - - 0 1", "a1", "h8", true, "an uncovered black piece away from its king"},
        {"7k/8/8/2p5/3n4/8/8/K7 w - - 0 1", "a1", "h8", false, "a covered black piece"},
        // A white pawn on the rank steps off it; on the file it must take.
        {"7k/8/8/8/8/8/2P5/R3K3 w - - 0 1", "a2", "h2", true, "a pawn on a rank pushes off"},
        {"7k/8/8/8/8/2P5/8/2R1K3 w - - 0 1", "c1", "c8", false, "a pawn on a file with nothing to take"},
        {"7k/8/8/3p4/8/2P5/8/2R1K3 w - - 0 1", "c1", "c8", false, "the black pawn on d5 is out of the pawn's reach"},
        {"7k/8/8/8/3p4/2P5/8/2R1K3 w - - 0 1", "c1", "c8", true, "a pawn on a file takes off it"},
        // The white king steps aside.
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "h1", true, "the white king steps aside"},
        // A white rook on the line next to its king, and a pinned rook.
        {"8/8/8/8/8/8/8/r2RK2k w - - 0 1", "a1", "h1", false, "two pieces: the pinned rook and the king"},
        {"7k/8/8/8/8/2b5/3R4/4K3 w - - 0 1", "a2", "h2", false, "a rook pinned by a bishop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        TChessboard& p = root.Board();
        const int a = Sq(c.m_sFrom), b = Sq(c.m_sTo);
        EXPECT_EQ(Guarded(p, c.m_sWhy,
                          [&] { return CanLineBeCleared(p, SquareFile(a), SquareRank(a), SquareFile(b), SquareRank(b)); }),
                  c.m_bExpected)
            << c.m_sWhy;
    }
}

TEST(PawnLineClearing, WhitePieceStopsBlackPawn)
{
    struct TCase {
        const char* m_sFen;
        const char* m_sPawn;
        bool m_bExpected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        {"7k/8/8/8/8/p7/8/K7 w - - 0 1", "a3", false, "no white figure"},
        {"7k/8/8/8/8/p7/8/K5Q1 w - - 0 1", "a3", true, "a queen reaches a path square in two moves"},
        // The knight on c1 attacks a2 on the pawn's path.
        {"7k/8/8/8/8/p7/8/K1N5 w - - 0 1", "a3", true, "a knight attacks the path"},
        {"7k/R7/8/8/8/p7/8/K7 w - - 0 1", "a3", true, "a rook on the pawn's file"},
        // A knight far away on h8: none of its targets attacks the path.
        {"7N/8/8/8/k7/p7/8/4K3 w - - 0 1", "a3", false, "a knight too far away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, c.m_sWhy, [&] { return CanWhitePieceStopBlackPawn(p, Sq(c.m_sPawn)); }), c.m_bExpected)
            << c.m_sWhy;
    }
}

TEST(PawnLineClearing, KnightTowardsSquare)
{
    // The knight on b8 reaches c6 beside d7: it stops a pawn heading there.
    TRootPosition root("1n2k3/8/8/8/8/8/3P4/4K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "knight", [&] { return HasKnightMoveTowardsSquare(p, Sq("b8"), 3, 6); }));
    // On the target square itself the knight has no way forward.
    TRootPosition on("4k3/3n4/8/8/8/8/3P4/4K3 w - - 0 1", 1);
    EXPECT_FALSE(HasKnightMoveTowardsSquare(on.Board(), Sq("d7"), 3, 6));
    // A knight far off on a1 does not reach a pawn going to h8 in time;
    // with the target on the eighth rank no deeper search is made.
    TRootPosition far("4k3/8/8/8/8/8/7P/n3K3 w - - 0 1", 1);
    EXPECT_FALSE(HasKnightMoveTowardsSquare(far.Board(), Sq("a1"), 7, 7));
}
