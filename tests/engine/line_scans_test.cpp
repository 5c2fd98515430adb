// Line scans by their cases, and the en-passant discovery against the
// legal move list on the perft trees.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/line_scans.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TEST(LineScans, CountsAndDiscoveredCheckSquares)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh3", "Kf8");
    EXPECT_EQ(CountWhiteStraightMoves(*b, Sq("a1")), 14);
    EXPECT_EQ(CountWhiteDiagonalMoves(*b, Sq("d4")), 13);
    EXPECT_EQ(CountWhiteStraightMoves(*b, Sq("h4")), 7 + 4 + 0);   // nothing wraps past the h-file; h3 is own
    EXPECT_EQ(CountBlackStraightMoves(*b, Sq("h4")), 7 + 4 + 1);   // the white king is taken once
    test_position::PlacePieces(*b, "Kh1 Re1", "Ke8");
    EXPECT_TRUE(IsDiscoveredCheckSquare(*b, Sq("e7")));
    test_position::PlacePieces(*b, "Kh1 Be1", "Ke8");
    EXPECT_FALSE(IsDiscoveredCheckSquare(*b, Sq("e7")));
    test_position::PlacePieces(*b, "Kh1", "Ke8");
    EXPECT_FALSE(IsDiscoveredCheckSquare(*b, Sq("e7")));
    test_position::PlacePieces(*b, "Kh1 Qa1", "Ke8 Bb2");
    EXPECT_EQ(FindFirstWhitePieceOnDiagonals(*b, Sq("c3")), Sq("a1"));
    test_position::PlacePieces(*b, "Kh1 Ra1 Rb1", "Ke8");
    b->m_WhiteRookSquares[0] = static_cast<uint8_t>(Sq("a1"));
    b->m_bTrackWhitePieces = 1;
    EXPECT_EQ(GetWhiteQueenOrRookSquare(*b), Sq("a1"));
}

// Every legal en-passant capture of White on the perft trees: the piece
// found is exactly a white line piece checking the black king after it.
class EnPassantDiscoveries : public ::testing::TestWithParam<std::string> {};

TEST_P(EnPassantDiscoveries, MatchTheChecksAfterTheCapture)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove())
            return;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            const TMove m = moves[i];
            if (p.m_Squares[m.m_nFrom] != WP || SquareFile(m.m_nFrom) == SquareFile(m.m_nTo) || p.m_Squares[m.m_nTo])
                continue;
            const uint8_t found = FindDiscoveredCheckPiece(p, m);
            TChessboard* next = PlayLegal(p, m);
            const int checker = next->m_nBlackKingChecker;
            const bool lineCheck = checker >= 0 && (checker == 64 || checker != m.m_nTo);
            ASSERT_EQ(found != NoSquare, lineCheck) << where << " " << MoveText(m);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Published, EnPassantDiscoveries, ::testing::ValuesIn(PerftFens()));

TEST(LineScans, DoubleStepsAndUncoveredLines)
{
    // Black pawns beside e4, and a double step that opens the second rank.
    TRootPosition root("8/8/8/8/3p1p2/8/k3P2R/4K3 w - - 0 1", 1);
    uint8_t out[2];
    EXPECT_EQ(ListEnPassantCapturersOfDoubleStep(root.Board(), MakeMove(Sq("e2"), Sq("e4")), out), 0);
    TRootPosition open("8/8/8/8/3p1p2/8/4P3/k3K2R w - - 0 1", 1);
    ASSERT_EQ(ListEnPassantCapturersOfDoubleStep(open.Board(), MakeMove(Sq("e2"), Sq("e4")), out), 2);
    EXPECT_EQ(out[0], Sq("d4"));
    EXPECT_EQ(out[1], Sq("f4"));
    TRootPosition lines("7k/8/8/8/8/2N5/8/Q3K3 w - - 0 1", 1);
    EXPECT_FALSE(DoesMoveUncoverWhiteLineToSquare(lines.Board(), MakeMove(Sq("c3"), Sq("d5")), Sq("d5")));
    EXPECT_TRUE(DoesMoveUncoverWhiteLineToSquare(lines.Board(), MakeMove(Sq("c3"), Sq("e4")), Sq("e5")));
}

}  // namespace

#include "engine/predicates/capture_tests.h"

namespace {

// The tracking flag changes the answer: tracked pieces see through one white
// man, a scan through any number; a white pawn ends the line in both.
TEST(XrayAttacks, TrackingDecidesHowManyScreensCount)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1 Ra1 Na4", "Kh8");
    b->m_WhiteRookSquares[0] = static_cast<uint8_t>(Sq("a1"));
    b->m_bTrackWhitePieces = 1;
    EXPECT_TRUE(IsSquareAttackedByWhiteXray(*b, 0, 7));
    test_position::PlacePieces(*b, "Kh1 Ra1 Na4 Ba6", "Kh8");
    b->m_WhiteRookSquares[0] = static_cast<uint8_t>(Sq("a1"));
    b->m_bTrackWhitePieces = 1;
    EXPECT_FALSE(IsSquareAttackedByWhiteXray(*b, 0, 7)) << "two screens with tracking";
    b->m_bTrackWhitePieces = 0;
    EXPECT_TRUE(IsSquareAttackedByWhiteXray(*b, 0, 7)) << "two screens without tracking";
    test_position::PlacePieces(*b, "Kh1 Ra1 Pa4", "Kh8");
    EXPECT_FALSE(IsSquareAttackedByWhiteXray(*b, 0, 7)) << "a pawn ends the line";
    b->m_WhiteRookSquares[0] = static_cast<uint8_t>(Sq("a1"));
    b->m_bTrackWhitePieces = 1;
    EXPECT_FALSE(IsSquareAttackedByWhiteXray(*b, 0, 7)) << "a pawn ends the tracked line too";
}

TEST(WinnableBlackPiece, ByTheExchangeCount)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Bb2", "Kh8 Qf6 Rg7");
    EXPECT_EQ(FindWinnableBlackPiece(*b), Sq("f6")) << "a queen attacked by a bishop";
    test_position::PlacePieces(*b, "Ka1 Rd1", "Kd8 Rd7");
    EXPECT_EQ(FindWinnableBlackPiece(*b), NoSquare) << "the king takes back";
    test_position::PlacePieces(*b, "Ka1 Rd1", "Kf8 Rd6");
    EXPECT_EQ(FindWinnableBlackPiece(*b), Sq("d6")) << "the king two squares away";
    test_position::PlacePieces(*b, "Ka1 Bb2", "Kh8 Nf6");
    b->m_nHeuristics = 0x2;   // the sweeping rook: only rooks count
    EXPECT_EQ(FindWinnableBlackPiece(*b), NoSquare);
    test_position::PlacePieces(*b, "Ka1 Bb2", "Kh8 Pa7");
    b->m_nHeuristics = 0;
    EXPECT_EQ(FindWinnableBlackPiece(*b), NoSquare) << "no black piece";
}

}  // namespace

namespace {

TEST(WhiteGeneratorSmallTests, LongDiagonalsAndClamps)
{
    for (const char* on : {"a1", "d4", "e5", "h8", "a8", "d5", "e4", "h1"})
        EXPECT_TRUE(IsOnLongDiagonal(Sq(on))) << on;
    EXPECT_FALSE(IsOnLongDiagonal(Sq("e3")));
    EXPECT_FALSE(IsOnLongDiagonal(Sq("c5")));
    EXPECT_EQ(ClampToInnerLine(0), 1);
    EXPECT_EQ(ClampToInnerLine(7), 6);
    EXPECT_EQ(ClampToInnerLine(4), 4);
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh2", "Kh8 Nf3 Bc3");
    EXPECT_EQ(FindFirstBlackPieceOnLongDiagonal(*b, Sq("c5")), Sq("f3")) << "off both: h1-a8 is scanned";
    EXPECT_EQ(FindFirstBlackPieceOnLongDiagonal(*b, Sq("d4")), Sq("c3"));
    b->m_nHeuristics = 0x80000;
    EXPECT_FALSE(IsBlackKingConfinementActive(*b, false));
    EXPECT_TRUE(IsBlackKingConfinementActive(*b, true));
}

}  // namespace
