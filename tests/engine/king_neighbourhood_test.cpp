// The views of the black king's surroundings, the shaping of White's
// candidate lists and the stored queen-and-rook set-up, by tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/king_neighbourhood.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TEST(KingNeighbourhood, OwnNeighboursTable)
{
    struct TRow {
        const char* m_Fen;
        bool m_bFew;
        bool m_bSurrounded;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"kr6/p7/8/8/8/8/8/4K3 w - - 0 1", false, false, "a8 with a7 and b8, b7 empty: 2 of 3, a corner needs 0"},
        {"kr6/pp6/8/8/8/8/8/4K3 w - - 0 1", false, true, "a8 walled in by its own men"},
        {"k7/8/8/8/8/8/8/4K3 w - - 0 1", true, false, "a bare king in the corner"},
        {"4kr2/8/8/8/8/8/8/4K3 w - - 0 1", true, false, "e8 with one black neighbour"},
        {"3rkr2/8/8/8/8/8/8/4K3 w - - 0 1", false, false, "e8 with two"},
        {"8/8/3ppp2/3pkp2/8/8/8/4K3 w - - 0 1", false, false, "e5 with five of eight"},
        {"8/8/3p4/3pk3/8/8/8/4K3 w - - 0 1", true, false, "e5 with two of eight"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        EXPECT_EQ(HasBlackKingFewOwnNeighbours(p), row.m_bFew) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(IsBlackKingSurroundedByOwnPieces(p), row.m_bSurrounded) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(KingNeighbourhood, PressureScore)
{
    {
        TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
        EXPECT_EQ(ScoreWhitePressureAroundBlackKing(root.Board(), 0, 0), 0);
    }
    {
        // A queen on a7 attacks d7, e7 and f7 next to the king (+3 each) and
        // c7 and g7 two away (+1 each).
        TRootPosition root("4k3/Q7/8/8/8/8/8/4K3 w - - 0 1", 3);
        EXPECT_EQ(Guarded(root.Board(), "queen", [&] { return ScoreWhitePressureAroundBlackKing(root.Board(), 0, 0); }),
                  3 * 3 + 1 + 1);
    }
    {
        // The king on h8: only squares on the board are looked at; a rook on
        // g1 attacks g8 and g7 (+2 each) and g6 (+1).
        TRootPosition root("7k/8/8/8/8/8/8/4K1R1 w - - 0 1", 3);
        EXPECT_EQ(ScoreWhitePressureAroundBlackKing(root.Board(), 0, 0), 2 + 2 + 1);
    }
}

TEST(CandidateShaping, KingMovesAndZoneCaptures)
{
    {
        TRootPosition root("8/8/8/8/4k3/8/8/K7 w - - 0 1", 3);
        TChessboard& p = root.Board();
        TMove list[32];
        list[0] = MakeMove(Sq("a1"), Sq("b2"));
        const int n = AppendWhiteKingMovesToDistanceTwo(p, list, 1);
        // From a1 the king reaches a2, b1 and b2, all further from e4.
        EXPECT_EQ(n, 1);
    }
    {
        TRootPosition root("8/8/8/8/4k3/8/1K6/8 w - - 0 1", 3);
        TChessboard& p = root.Board();
        TMove list[32];
        list[0] = MakeMove(Sq("b2"), Sq("c3"));
        const int n = AppendWhiteKingMovesToDistanceTwo(p, list, 1);
        std::string text;
        for (int i = 1; i < n; ++i)
            text += probe_test::MoveText(list[i]) + " ";
        EXPECT_EQ(text, "b2c2 ") << "c3 (two from e4) was in the list already; c1 is three away";
    }
}

TEST(CandidateShaping, KeepsCapturesOfZoneGuardsOnly)
{
    // The knight on f6 guards d7 and g8 next to the king; the pawn on d7 is
    // a pawn; e2 is empty.
    TRootPosition root("4k3/3p4/5n2/8/8/8/8/3RKR2 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TMove list[3] = {MakeMove(Sq("d1"), Sq("d7")), MakeMove(Sq("f1"), Sq("f6")), MakeMove(Sq("e1"), Sq("e2"))};
    const int n = Guarded(p, "zone", [&] { return KeepCapturesOfBlackKingZonePieces(p, list, 3); });
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(SameMove(list[0], MakeMove(Sq("f1"), Sq("f6"))));
}

TEST(QueenRookSetup, StoredBoardComparison)
{
    TRootPosition root("k7/r7/8/8/8/2Q5/1p6/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TZugzwangTriangle setup;
    std::memset(&setup, 0, sizeof setup);
    std::memcpy(setup.m_Squares, p.m_Squares, 64);
    std::memset(setup.m_QueenSquares, NoSquare, 4);
    std::memset(setup.m_RookSquares, NoSquare, 3);
    EXPECT_TRUE(MatchesStoredQueenRookSetup(p, setup)) << "the same board";
    // The queen stored on d4, a listed square, now on c3, listed too.
    setup.m_Squares[Sq("c3")] = 0;
    setup.m_Squares[Sq("d4")] = WQ;
    setup.m_QueenSquares[0] = static_cast<uint8_t>(Sq("c3"));
    EXPECT_FALSE(MatchesStoredQueenRookSetup(p, setup)) << "d4 not listed";
    setup.m_QueenSquares[1] = static_cast<uint8_t>(Sq("d4"));
    EXPECT_TRUE(MatchesStoredQueenRookSetup(p, setup));
    // Black pawns may stand elsewhere.
    setup.m_Squares[Sq("b2")] = 0;
    setup.m_Squares[Sq("h7")] = BP;
    EXPECT_TRUE(MatchesStoredQueenRookSetup(p, setup));
    // A rook on another listed square.
    setup.m_Squares[Sq("a7")] = 0;
    setup.m_Squares[Sq("b7")] = BR;
    setup.m_RookSquares[0] = static_cast<uint8_t>(Sq("a7"));
    setup.m_RookSquares[1] = static_cast<uint8_t>(Sq("b7"));
    EXPECT_TRUE(MatchesStoredQueenRookSetup(p, setup));
    // The white queen where the stored board has a black pawn.
    setup.m_Squares[Sq("c3")] = BP;
    EXPECT_FALSE(MatchesStoredQueenRookSetup(p, setup));
}

}  // namespace
