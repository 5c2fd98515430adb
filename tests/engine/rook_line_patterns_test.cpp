// Rook swings, swapped rooks, sliders on a ray, blocked pawns, entombed
// pieces and minor-piece approaches, by tables of positions.
#include <gtest/gtest.h>

#include <string>

#include "board/move_makers.h"
#include "engine/white/rook_line_patterns.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using test_position::Sq;

TEST(RookLinePatterns, RookSwings)
{
    struct TCase {
        const char* fen;
        bool files;      // the file twin
        int answer;
        const char* rook;   // the rook written, "" when none
    };
    const TCase cases[] = {
        // The king on the second rank, a rook on the third swings down the
        // clear b-file to the first rank.
        {"8/8/8/8/8/1R6/6k1/K7 w - - 0 1", false, 0, "b3"},
        // The b-file blocked: no swing.
        {"8/8/8/8/8/1R6/1P4k1/K7 w - - 0 1", false, 255, ""},
        // A rook already on the first rank next to the king's rank.
        {"8/8/8/8/8/8/6k1/KR6 w - - 0 1", false, 0, ""},
        // Black's bishop on the king's rank answers that rank.
        {"8/8/8/8/8/1R6/3b2k1/K7 w - - 0 1", false, 1, ""},
        // The file twin: king on the g-file, a rook on the f-file swings
        // along its clear rank to the h-file.
        {"8/8/8/6k1/8/5R2/8/K7 w - - 0 1", true, 7, "f3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        int rook = 255;
        const int answer = c.files ? FindRookSwingToKingFile(*position.m_Board, rook)
                                   : FindRookSwingToKingRank(*position.m_Board, rook);
        EXPECT_EQ(answer, c.answer);
        if (*c.rook) {
            EXPECT_EQ(rook, Sq(c.rook));
        }
    }
}

TEST(RookLinePatterns, AlternatingRooks)
{
    // Ra1-b1 and, two plies later, Rb2-a2: the rooks have swapped files.
    TFenPosition position("7k/8/8/8/8/8/1R6/R5K1 w - - 0 1", 9);
    TChessboard& p = *position.m_Board;
    auto play = [](TChessboard& from, int a, int b) {
        TMove move = MakeMove(a, b);
        TChessboard* next = CopyToNextPly(from);
        EXPECT_TRUE(from.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move) : MakeBlackMoveForAnalysis(*next, &move, 0));
        return next;
    };
    TChessboard* a = play(p, Sq("a1"), Sq("b1"));      // along the rank
    TChessboard* b = play(*a, Sq("h8"), Sq("g8"));
    TChessboard* c = play(*b, Sq("b2"), Sq("a2"));     // along the rank, from b to a
    TChessboard* d = play(*c, Sq("g8"), Sq("h8"));
    EXPECT_EQ(DetectAlternatingRookMoves(*d), Sq("b1") * 256 + Sq("a2"));
    TChessboard* e = play(*d, Sq("g1"), Sq("g2"));
    TChessboard* f = play(*e, Sq("h8"), Sq("g8"));
    EXPECT_EQ(DetectAlternatingRookMoves(*f), 0);
}

TEST(RookLinePatterns, RaysPawnsAndLines)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    // A rook and a queen behind each other on the a-file below a8; two rooks
    // with a black piece between on the eighth rank.
    test_position::PlacePieces(p, "Kh1 Ra4 Qa2 Rc8 Rf8", "Ka8 Nd8");
    EXPECT_TRUE(HasTwoWhiteSlidersOnBlackKingRay(p, 0, -1));
    EXPECT_TRUE(HasTwoWhiteSlidersOnBlackKingRay(p, 1, 0));
    EXPECT_FALSE(HasTwoWhiteSlidersOnBlackKingRay(p, 1, -1));
    // Blocked pawns on a file.
    test_position::PlacePieces(p, "Kh1 Pd4", "Kh8 Pd5 Pe5");
    EXPECT_TRUE(HasBlockedBlackPawnWithoutWhiteNeighbour(p, 3));
    EXPECT_FALSE(HasBlockedBlackPawnWithoutWhiteNeighbour(p, 4));
    test_position::PlacePieces(p, "Kh1 Pd4 Nc4", "Kh8 Pd5");
    EXPECT_FALSE(HasBlockedBlackPawnWithoutWhiteNeighbour(p, 3));
    // Pawns below a square.
    test_position::PlacePieces(p, "Kh1 Pd2 Nd4", "Kh8");
    bool passed = false;
    EXPECT_EQ(FindPawnBelowOnFile(p, 3, 6, passed), 1);
    EXPECT_TRUE(passed);
    EXPECT_EQ(FindPawnBelowOnFile(p, 4, 6, passed), 0);
    EXPECT_FALSE(passed);
    // Rook pieces between two squares.
    test_position::PlacePieces(p, "Kh1 Ra1 Ra3", "Kh8 Ra5");
    EXPECT_TRUE(IsLineOfRookPiecesBetween(p, 0, 0, 0, 7));
    test_position::PlacePieces(p, "Kh1 Ra1 Ra3", "Kh8 Ra5 Qa6");
    EXPECT_FALSE(IsLineOfRookPiecesBetween(p, 0, 0, 0, 7));
    test_position::PlacePieces(p, "Kh1 Ra1 Ba3", "Kh8");
    EXPECT_FALSE(IsLineOfRookPiecesBetween(p, 0, 0, 0, 7));
    EXPECT_TRUE(IsLineOfRookPiecesBetween(p, 0, 7, 0, 0));
    EXPECT_FALSE(IsLineOfRookPiecesBetween(p, 0, 0, 3, 3));
}

TEST(RookLinePatterns, EntombedPieces)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    // A bishop in the corner behind a pawn, Black having a rook.
    test_position::PlacePieces(p, "Kh1", "Ke8 Ba8 Pb7 Rd8");
    EXPECT_EQ(IsBlackPieceEntombed(p, Sq("a8")), 1);
    test_position::PlacePieces(p, "Kh1", "Ke8 Ba8 Pb7");
    EXPECT_EQ(IsBlackPieceEntombed(p, Sq("a8")), 0);
    // On the first rank with the white king there and a black pawn beside
    // it away from the king.
    test_position::PlacePieces(p, "Kh1 Pe2", "Ke8 Bd1 Pc2 Rd8");
    EXPECT_EQ(IsBlackPieceEntombed(p, Sq("d1")), 2);
    // A rook in the corner boxed by a blocked pawn on a7 and a bishop on b8
    // walled in by pawns, both defended.
    test_position::PlacePieces(p, "Kh1 Pa6", "Kc8 Ra8 Bb8 Pa7 Pc7");
    EXPECT_EQ(IsBlackPieceEntombed(p, Sq("a8")), 1);
    // A white knight on b6 gives the a-pawn a capture.
    test_position::PlacePieces(p, "Kh1 Pa6 Nb6", "Kc8 Ra8 Bb8 Pa7 Pc7");
    EXPECT_EQ(IsBlackPieceEntombed(p, Sq("a8")), 0);
}

TEST(RookLinePatterns, MinorPieceApproach)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Kh1 Bc1", "Kh8");
    // To e5: the e-file at e3 (c1-d2-e3) and the fifth rank at g5.
    EXPECT_EQ(ScoreMinorPieceApproach(p, 4, 4), 2);
    test_position::PlacePieces(p, "Kh1 Bc1 Pd2 Pb2", "Kh8");
    EXPECT_EQ(ScoreMinorPieceApproach(p, 4, 4), 0);
    // The knight: within two files and within two ranks of the target.
    test_position::PlacePieces(p, "Kh1 Nc3", "Kh8");
    EXPECT_EQ(ScoreMinorPieceApproach(p, 6, 4), 1);
    EXPECT_EQ(ScoreMinorPieceApproach(p, 4, 4), 2);
    EXPECT_EQ(ScoreMinorPieceApproach(p, 7, 7), 0);
}
