// White's pawn races. Every king-and-pawn position the unstoppable-pawn test
// accepts, White to move, is won in the retrograde king-and-pawn table;
// where the white king stands on the pawn's own way the pawn has to wait
// for it, so those positions are left out. Then fixtures for the bishop
// race, the test after a pawn move and the scans.
#include <gtest/gtest.h>

#include <string>

#include "board/move_makers.h"
#include "engine/white/white_pawn_races.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/pawn_ending_tables.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(WhitePawnRaces, UnstoppablePawnsWinInTheKingAndPawnTable)
{
    pawn_tables::TPawnEndingTable table(false);
    TChessboard& p = table.Scratch();
    int unstoppable = 0, wins = 0;
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int pawn = 8; pawn < 56; ++pawn) {
                const pawn_tables::TMen men{wk, bk, pawn, 64};
                if (!table.SetUp(p, men, true))
                    continue;
                const bool won = table.IsWin(men, true);
                wins += won;
                if (SquareFile(wk) == SquareFile(pawn) && wk > pawn)
                    continue;
                if (!IsWhitePawnUnstoppable(p, SquareFile(pawn), SquareRank(pawn)))
                    continue;
                ++unstoppable;
                EXPECT_TRUE(won) << "K" << wk << " k" << bk << " P" << pawn;
            }
    // The test must accept a good share of the won positions.
    EXPECT_GT(unstoppable, wins / 4);
}

TEST(WhitePawnRaces, RuleOfTheSquareWithTheKingsRegion)
{
    struct TCase {
        const char* white;
        const char* black;
        const char* pawn;
        bool unstoppable;
    };
    const TCase cases[] = {
        // Outside the square.
        {"Ka1 Pb5", "Kh8", "b5", true},
        // Inside the square.
        {"Ka1 Pb5", "Ke6", "b5", false},
        // Inside the square but four files away, cut off by a guarded
        // rook's file: the region never reaches the pawn's file.
        {"Kc2 Pa4 Rd1", "Ke7", "a4", true},
        // The rook unguarded: the king walks round by taking it.
        {"Kh1 Pa4 Rd1", "Ke7", "a4", false},
        // Inside, four files away, the region free: stoppable.
        {"Kh1 Pa4", "Ke7", "a4", false},
        // A black pawn beside the way, however far up: stoppable.
        {"Ka1 Pb3", "Kh8 Pc7", "b3", false},
        // A black knight anywhere: stoppable.
        {"Ka1 Pb5", "Kh8 Nh1", "b5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " / " + c.black);
        TFenPosition position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 9);
        TChessboard& p = *position.m_Board;
        test_position::PlacePieces(p, c.white, c.black);
        const int s = Sq(c.pawn);
        EXPECT_EQ(Guarded(p, "unstoppable", [&] { return IsWhitePawnUnstoppable(p, SquareFile(s), SquareRank(s)); }),
                  c.unstoppable);
    }
}

TEST(WhitePawnRaces, LoneBishopRace)
{
    struct TCase {
        const char* fen;
        const char* bishop;
        const char* pawn;
        bool stops;
    };
    const TCase cases[] = {
        // The bishop is on the promotion diagonal already.
        {"7k/8/8/8/8/8/1P4b1/K7 w - - 0 1", "g2", "b2", true},
        // The pawn on the seventh, the bishop covering b8 from h2.
        {"7k/1P6/8/8/8/8/7b/K7 w - - 0 1", "h2", "b7", true},
        // The pawn on the seventh, the bishop on the wrong colour.
        {"7k/1P6/8/8/8/8/6b1/K7 w - - 0 1", "g2", "b7", false},
        // A bishop of the wrong colour far away against a pawn on the
        // fourth: it reaches b7 in two moves (g2-f3... no: via the light
        // squares it needs b7 itself), in time.
        {"7k/8/8/8/1P6/8/6b1/K7 w - - 0 1", "g2", "b4", true},
        // Black to move gives the bishop a move more.
        {"7k/8/8/8/8/1P6/8/K6b b - - 0 1", "h1", "b3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const bool white = std::string(c.fen).find(" w ") != std::string::npos;
        TFenPosition position(c.fen, white ? 9 : 8);
        TChessboard& p = *position.m_Board;
        const int s = Sq(c.pawn);
        EXPECT_EQ(Guarded(p, "bishop", [&] { return CanBlackBishopStopWhitePawn(p, Sq(c.bishop), SquareFile(s), SquareRank(s)); }),
                  c.stops);
    }
}

TEST(WhitePawnRaces, AfterThePawnMoved)
{
    struct TCase {
        const char* fen;   // White to move
        const char* from;
        const char* to;
        bool unstoppable;
    };
    const TCase cases[] = {
        // The double step counts as one move: from h6 or h4 the king is six
        // steps from b8 and the pawn needs four moves; from g5 or f5 (five
        // and four steps) it gets there.
        {"8/8/7k/8/8/8/1P6/K7 w - - 0 1", "b2", "b4", true},
        {"8/8/8/8/7k/8/1P6/K7 w - - 0 1", "b2", "b4", true},
        {"8/8/8/6k1/8/8/1P6/K7 w - - 0 1", "b2", "b4", false},
        {"8/8/8/5k2/8/8/1P6/K7 w - - 0 1", "b2", "b4", false},
        // Far away with a queen on White's side: the king cannot come.
        {"7k/8/8/8/8/8/1P6/K6Q w - - 0 1", "b2", "b4", true},
        // A black piece on the way.
        {"1n5k/8/8/8/8/8/1P6/K6Q w - - 0 1", "b2", "b4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        TMove move = MakeMove(Sq(c.from), Sq(c.to));
        TChessboard* after = CopyToNextPly(p);
        ASSERT_TRUE(MakeWhiteMoveForAnalysis(*after, &move));
        const int to = Sq(c.to);
        EXPECT_EQ(Guarded(*after, "after move",
                          [&] { return IsWhitePawnUnstoppableAfterMove(*after, SquareRank(Sq(c.from)), SquareFile(to), SquareRank(to)); }),
                  c.unstoppable);
    }
}

TEST(WhitePawnRaces, Scans)
{
    TFenPosition position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 9);
    TChessboard& p = *position.m_Board;
    // The b-pawn runs; the g-pawn is held by the black king.
    test_position::PlacePieces(p, "Ka1 Pb4 Pg4", "Kg6");
    EXPECT_TRUE(IsWhitePawnBelowUnstoppable(p, 1, 6));
    EXPECT_FALSE(IsWhitePawnBelowUnstoppable(p, 6, 6));
    EXPECT_TRUE(HasUnstoppableWhitePawnAbove(p, Sq("c2")));
    EXPECT_FALSE(HasUnstoppableWhitePawnAbove(p, Sq("c4")));
    EXPECT_TRUE(HasUnstoppableWhitePawnBesides(p, Sq("g4")));
    EXPECT_FALSE(HasUnstoppableWhitePawnBesides(p, Sq("b4")));
    // Passed pawns below on a file: a black pawn first ends the walk.
    test_position::PlacePieces(p, "Ka1 Pd2", "Kh8 Pe6");
    EXPECT_FALSE(HasPassedWhitePawnBelowOnFile(p, Sq("d7")));
    test_position::PlacePieces(p, "Ka1 Pd2", "Kh8 Pg6");
    EXPECT_TRUE(HasPassedWhitePawnBelowOnFile(p, Sq("d7")));
    test_position::PlacePieces(p, "Ka1 Pd2", "Kh8 Pd5");
    EXPECT_FALSE(HasPassedWhitePawnBelowOnFile(p, Sq("d7")));
}

TEST(WhitePawnRaces, MovesThatCreatePassedPawns)
{
    struct TCase {
        const char* fen;
        const char* from;
        const char* to;
        bool creates;
    };
    const TCase cases[] = {
        // Taking the only black pawn in front of the b-pawn frees it.
        {"7k/8/8/8/1p6/P7/1P6/K7 w - - 0 1", "a3", "b4", true},
        // A king move frees nothing.
        {"7k/8/8/8/1p6/8/1P6/K7 w - - 0 1", "a1", "a2", false},
        // The pawn goes round the blocker onto a clear file.
        {"7k/8/8/8/8/1p6/P7/K7 w - - 0 1", "a2", "b3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        TMove move = MakeMove(Sq(c.from), Sq(c.to));
        TChessboard* after = CopyToNextPly(p);
        ASSERT_TRUE(MakeWhiteMoveForAnalysis(*after, &move));
        EXPECT_EQ(DoesMoveCreatePassedWhitePawn(*after), c.creates);
    }
}

TEST(WhitePawnRaces, RaceAgainstABlackPawn)
{
    struct TCase {
        const char* fen;
        const char* blackPawn;
        bool race;
    };
    const TCase cases[] = {
        // White's g-pawn on the seventh is faster than the a3 pawn.
        {"8/6P1/8/8/8/p7/8/k6K w - - 0 1", "a3", false},
        // On the fifth it is not looked at: the race stands.
        {"8/8/8/6P1/8/p7/8/k6K w - - 0 1", "a3", true},
        // Runners of equal speed, and White's rook stops the black pawn as
        // well: White wins the race.
        {"8/8/6P1/8/8/p7/8/k1R4K w - - 0 1", "a3", false},
        // The same without the rook: the race stands.
        {"8/8/6P1/8/8/p7/8/k6K w - - 0 1", "a3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "race", [&] { return TestWhitePawnRace(p, Sq(c.blackPawn)); }), c.race);
    }
}
