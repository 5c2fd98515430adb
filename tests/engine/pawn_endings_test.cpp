// Endings against black pawns and the small predicates they use: the rook
// and bishop reach in one or two moves against the board's own move lists,
// then tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/movegen.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/white/pawn_endings.h"
#include "engine/white/pawn_line_clearing.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"
#include "engine/white/small_predicates.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(PawnEndings, OneMoveReachIsAMoveOfThePieceOrAClearedLine)
{
    std::mt19937 random(5);
    int pieces = 0;
    for (int k = 0; k < 2000; ++k) {
        TFenPosition position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 9);
        TChessboard& p = *position.m_Board;
        if (!test_position::PlaceRandomValidPosition(random, p, 3 + k % 8, 9))
            continue;
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != WR && p.m_Squares[s] != WB)
                continue;
            ++pieces;
            // The move list of the piece with pins left aside: its squares.
            bool reach[64] = {};
            const int f = SquareFile(s), r = SquareRank(s);
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    if ((!df && !dr) || ((df && dr) != (p.m_Squares[s] == WB)))
                        continue;
                    for (int x = f + df, y = r + dr; IsOnBoard(x, y); x += df, y += dr) {
                        reach[MakeSquare(x, y)] = true;
                        if (p.m_Squares[MakeSquare(x, y)])
                            break;
                    }
                }
            for (int t = 0; t < 64; ++t) {
                if (t == s)
                    continue;
                const bool says = p.m_Squares[s] == WR ? CanRookReachSquareInMoves(p, s, SquareFile(t), SquareRank(t), 1)
                                                       : CanBishopReachSquareInMoves(p, s, SquareFile(t), SquareRank(t), 1);
                // Beyond the piece's own moves, a line holding one man that
                // can leave or be taken counts as open.
                const int df = SquareFile(t) - f, dr = SquareRank(t) - r;
                const bool onLine = p.m_Squares[s] == WR ? (df == 0 || dr == 0) : (df == dr || df == -dr);
                const bool clearable = onLine && CanLineBeCleared(p, f, r, SquareFile(t), SquareRank(t));
                EXPECT_EQ(says, reach[t] || clearable) << k << " piece " << s << " target " << t;
            }
        }
    }
    EXPECT_GT(pieces, 500);
}

TEST(PawnEndings, TwoMoveReach)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Kh1 Ra1", "Kh8 Pc3");
    // a1 to c5 over a5, which Black does not attack.
    EXPECT_TRUE(CanRookReachSquareInMoves(p, Sq("a1"), 2, 4, 2));
    // Both turning squares attacked: the rook on h5 covers a5, the queen on
    // e3 covers c1.
    test_position::PlacePieces(p, "Kh1 Ra1", "Kh8 Rh5 Qe3");
    EXPECT_FALSE(CanRookReachSquareInMoves(p, Sq("a1"), 2, 4, 2));
    // The bishop: c1 to c5 over e3 or a3.
    test_position::PlacePieces(p, "Kh1 Bc1", "Kh8");
    EXPECT_TRUE(CanBishopReachSquareInMoves(p, Sq("c1"), 2, 4, 2));
    // The other colour: never.
    EXPECT_FALSE(CanBishopReachSquareInMoves(p, Sq("c1"), 2, 5, 2));
}

TEST(PawnEndings, MinorEndingsAndQueens)
{
    // Not an ending of the kind: 0.
    TFenPosition rooks("7k/8/8/8/8/1p6/8/RR4K1 w - - 0 1", 9);
    EXPECT_EQ(Guarded(*rooks.m_Board, "minor", [&] { return TestUnstoppableBlackPawnInMinorEnding(*rooks.m_Board); }), 0);
    // Black with two figures: taking one frees nothing.
    TFenPosition two("7k/8/8/8/8/1p6/n7/n3K1R1 w - - 0 1", 9);
    EXPECT_FALSE(Guarded(*two.m_Board, "capture", [&] { return DoesCapturingLastBlackFigureFreePawn(*two.m_Board); }));
}

TEST(PawnEndings, SmallPredicates)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Ka1 Pc2", "Kh8 Pb6 Pd4");
    EXPECT_TRUE(HasBlackPawnInFrontSpan(p, 2, 1));    // d4 beside the c-file
    EXPECT_TRUE(HasBlackPawnInFrontSpan(p, 0, 3));    // a-file: b6
    EXPECT_FALSE(HasBlackPawnInFrontSpan(p, 4, 4));
    EXPECT_FALSE(HasBlackPawnInFrontSpan(p, 1, 6));
    EXPECT_TRUE(HasBlackPawnAheadOnFile(p, 1, 2));
    EXPECT_FALSE(HasBlackPawnAheadOnFile(p, 1, 6));
    EXPECT_TRUE(HasWhitePawnOnFileBelowRank(p, 2, 5));
    EXPECT_FALSE(HasWhitePawnOnFileBelowRank(p, 2, 1));
    EXPECT_TRUE(IsBlackGuardingFileAboveRank(p, 2, 2));    // b6 attacks c5
    EXPECT_FALSE(IsBlackGuardingFileAboveRank(p, 4, 4));
    // The box of two squares on one file spans three files.
    test_position::PlacePieces(p, "Ka1", "Kh8 Rb8");
    EXPECT_EQ(FindSquareInBoxNotAttackedByBlack(p, Sq("b3"), Sq("b5")), Sq("a3"));
    test_position::PlacePieces(p, "Ka1", "Kh8 Ra8 Rb8 Rc8");
    EXPECT_EQ(FindSquareInBoxNotAttackedByBlack(p, Sq("b3"), Sq("b5")), NoSquare);
    // Moves off a line: the bishop pinned on the long diagonal steps along
    // it, but has nothing once that diagonal is the excluded line.
    test_position::PlacePieces(p, "Ka1 Bb2", "Kh8 Qg7");
    EXPECT_TRUE(CanWhitePieceMoveOffLine(p, 1, 1, 0, 1));
    EXPECT_FALSE(CanWhitePieceMoveOffLine(p, 1, 1, 1, 1));
    // A king whose only free neighbour (a2) lies along the excluded line.
    test_position::PlacePieces(p, "Ka1", "Kh8 Rb8");
    EXPECT_FALSE(CanWhitePieceMoveOffLine(p, 0, 0, 0, 1));
    EXPECT_TRUE(CanWhitePieceMoveOffLine(p, 0, 0, 1, 0));
    // Clearing the key-figure and forced-mate bits.
    p.m_nHeuristics = SH_KEYWHITEFIGURE | SH_FINDFORCEDMATE | SH_SEASNAKE;
    ClearKeyFigureAndForcedMateHeuristics(p);
    EXPECT_EQ(p.m_nHeuristics, SH_SEASNAKE);
}

TEST(PawnEndings, WhitePiecesStoppingABlackPawn)
{
    struct TCase {
        const char* fen;
        const char* pawn;
        bool stops;
    };
    const TCase cases[] = {
        // No white figure.
        {"7k/8/8/8/8/1p6/8/K7 w - - 0 1", "b3", false},
        // A rook below on the file.
        {"7k/8/8/8/8/1p6/8/KR6 w - - 0 1", "b3", true},
        // A bishop on the long diagonal through b1.
        {"7k/6B1/8/8/8/1p6/8/K7 w - - 0 1", "b3", true},
        // A knight far away.
        {"7N/8/8/8/8/8/1p6/K6k w - - 0 1", "b2", false},
        // A knight a jump from the pawn's path.
        {"7k/8/8/8/8/8/1p6/K2N4 w - - 0 1", "b2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        EXPECT_EQ(CanWhitePieceStopBlackPawn(*position.m_Board, Sq(c.pawn)), c.stops);
    }
}
