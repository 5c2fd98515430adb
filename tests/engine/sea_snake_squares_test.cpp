// The sea snake's pendulum square and the white king's approach squares,
// checked against the legal move list and brute-force mates.
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TSmallByteSet NoBytes()
{
    TSmallByteSet s;
    s.Clear();
    return s;
}

// A copy of the position with the white king moved by hand.
TChessboard WithWhiteKingOn(const TChessboard& p, int square)
{
    TChessboard q = p;
    q.m_Squares[q.WhiteKingSquare()] = 0;
    q.m_Squares[square] = WK;
    q.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(square));
    q.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(square));
    q.m_bTrackWhitePieces = 0;
    return q;
}

// Three plies: after White's move and Black's reply one ply is left, so
// the mate test after the reply is the mate in one that brute force checks.
void LeaveThreePlies(TChessboard& p)
{
    p.m_nMoves = 3;
    p.m_nRootMoves = 3;
}

// A black bishop pendulum on b8 with c7 its other square.
TSeaSnakeRecord BishopOnB8Record()
{
    TSeaSnakeRecord record;
    record.Clear();
    record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq("b8"));
    record.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("c7"));
    record.m_Record[SS_PIECE] = BB;
    return record;
}

TEST(SeaSnakeSquares, PendulumSecondSquare)
{
    struct TCase {
        const char* fen;
        const char* pendulum;
        const char* expected;   // "-" none
    };
    const TCase cases[] = {
        {"k7/8/8/8/3r4/8/8/K7 w - - 0 1", "d4", "c4"},      // the first square of the first line
        {"k7/8/8/8/3r4/1P6/8/K7 w - - 0 1", "d4", "b4"},    // c4 is the b3 pawn's to take
        {"k7/8/8/8/2Rr4/8/8/K7 w - - 0 1", "d4", "c4"},     // a white piece nothing else covers: taken there
        {"k7/8/8/8/3n4/8/8/K7 w - - 0 1", "d4", "-"},       // a knight has no lines
        {"k7/8/8/8/3b4/8/8/K7 w - - 0 1", "d4", "c3"},      // bishop lines: file step -1, rank step -1 first
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 9);
        const uint8_t found = FindPendulumSecondSquare(root.Board(), Sq(c.pendulum), nullptr, NoBytes());
        const int expected = c.expected[0] == '-' ? NoSquare : Sq(c.expected);
        EXPECT_EQ(found, expected) << c.fen;
    }
}

TEST(SeaSnakeSquares, PendulumSquaresOnRandomPositions)
{
    std::mt19937 rng(913);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string fen = probe_test::RandomSmallFen(rng, true);
        TRootPosition root(fen, 9);
        TChessboard& p = root.Board();
        for (int q = 0; q < 64; ++q) {
            const uint8_t code = p.m_Squares[q];
            if (!IsBlackPiece(code) || code == BK || code == BP)
                continue;
            const uint8_t s = FindPendulumSecondSquare(p, q, nullptr, NoBytes());
            if (code == BN) {
                EXPECT_EQ(s, NoSquare) << fen;
                continue;
            }
            if (s == NoSquare)
                continue;
            ++found;
            ASSERT_LT(s, 64);
            EXPECT_FALSE(CanWhitePawnCaptureOn(p, SquareFile(s), SquareRank(s))) << fen;
            EXPECT_FALSE(IsBlackPiece(p.m_Squares[s])) << fen;
            EXPECT_TRUE(AreSquaresOnLine(q, s) && IsLineClearBetween(p, q, s)) << fen;
            EXPECT_TRUE(((code & KIND_ROOK) && (SquareFile(q) == SquareFile(s) || SquareRank(q) == SquareRank(s))) ||
                        ((code & KIND_BISHOP) && SquareFile(q) != SquareFile(s) && SquareRank(q) != SquareRank(s)))
                << fen;
        }
    }
    EXPECT_GT(found, 200);
}

TEST(SeaSnakeSquares, SupportSquareNeedsAKingWithoutFreeSquares)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 3000; ++round) {
        const std::string fen = probe_test::RandomSmallFen(rng, true);
        TRootPosition root(fen, 9);
        TChessboard& p = root.Board();
        const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
        p.m_Squares[wk] = 0;
        p.m_Squares[bk] = 0;
        const int free = CountBlackKingFreeSquares(p);
        p.m_Squares[wk] = WK;
        p.m_Squares[bk] = BK;
        const uint8_t s = FindWhiteKingSupportSquare(p);
        EXPECT_EQ(p.WhiteKingSquare(), wk);
        if (free > 0) {
            EXPECT_EQ(s, NoSquare) << fen;
            continue;
        }
        if (s == NoSquare)
            continue;
        ASSERT_LT(s, 64);
        EXPECT_FALSE(IsWhitePiece(p.m_Squares[s])) << fen;
        EXPECT_FALSE(IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s))) << fen;
    }
}

TEST(SeaSnakeSquares, KingSquaresForARookMate)
{
    // Rh1-h8 mates the a8 king when the white king covers a7 and b7.
    TRootPosition root("k7/8/8/8/8/8/8/K6R w - - 0 1", 3);
    TChessboard& p = root.Board();
    LeaveThreePlies(p);
    TSquareSet squares;
    ListKingSquaresForMatingMove(p, squares, Sq("h1"), Sq("h8"), 0);
    ASSERT_EQ(squares.m_nCount, 2);
    EXPECT_TRUE(squares.Contains(static_cast<uint8_t>(Sq("a6"))));
    EXPECT_TRUE(squares.Contains(static_cast<uint8_t>(Sq("b6"))));
    EXPECT_EQ(FindNearestSquareInSet(squares, Sq("a1")), Sq("a6"));
    EXPECT_EQ(p.WhiteKingSquare(), Sq("a1"));
    EXPECT_EQ(p.m_Squares[Sq("a1")], WK);
}

// Every listed king square makes the move mate (brute force: Black has no
// legal move and is in check, or every reply allows a mate in one), and no
// listed square lies between the moving piece and its target.
TEST(SeaSnakeSquares, ListedKingSquaresMateByBruteForce)
{
    std::mt19937 rng(2024);
    int listed = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string fen = probe_test::RandomSmallFen(rng, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        LeaveThreePlies(p);
        if (p.m_nWhiteKingChecker >= 0)
            continue;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int k = 0; k < n; ++k) {
            const TMove m = moves[k];
            if (m.m_nFrom == p.WhiteKingSquare())
                continue;
            TSquareSet squares;
            ListKingSquaresForMatingMove(p, squares, m.m_nFrom, m.m_nTo, m.m_nPromotion);
            for (int i = 0; i < squares.m_nCount; ++i) {
                const int s = squares.m_Members[i];
                ++listed;
                ASSERT_FALSE(IsSquareBetween(s, m.m_nFrom, m.m_nTo)) << fen;
                ASSERT_EQ(p.m_Squares[s], 0) << fen;
                // The king moved there by hand; then the move, then the verdict.
                TChessboard q = WithWhiteKingOn(p, s);
                TChessboard* after = probe_test::PlayLegal(q, m);
                ASSERT_NE(after, nullptr) << fen;
                TMove replies[MAX_MOVES];
                const int r = GenerateLegalMoves(*after, replies, MAX_MOVES);
                if (r == 0) {
                    EXPECT_TRUE(probe_test::BlackIsInCheck(*after)) << fen << " king " << s;
                    continue;
                }
                for (int j = 0; j < r; ++j) {
                    TChessboard* reply = probe_test::PlayLegal(*after, replies[j]);
                    EXPECT_TRUE(probe_test::BruteForceMateInOne(*reply)) << fen << " king " << s;
                }
            }
            EXPECT_EQ(p.m_Squares[p.WhiteKingSquare()], WK);
        }
    }
    EXPECT_GT(listed, 20);
}

TEST(SeaSnakeSquares, CaptureApproachNeedsACapture)
{
    // Pendulum squares a7 and b8 of a black bishop on b8; nothing White has
    // reaches either square: no approach square.
    TRootPosition root("1b6/k7/8/8/8/8/8/K7 w - - 0 1", 9);
    TSeaSnakeRecord record = BishopOnB8Record();
    EXPECT_EQ(FindCaptureApproachSquare(root.Board(), record), NoSquare);
    // Damaged or missing squares are none.
    record.m_Record[SS_PENDULUM_1] = 200;
    EXPECT_EQ(FindCaptureApproachSquare(root.Board(), record), NoSquare);
    record.m_Record[SS_PENDULUM_1] = NoSquare;
    EXPECT_EQ(FindCaptureApproachSquare(root.Board(), record), NoSquare);
}

TEST(SeaSnakeSquares, CaptureApproachFindsTheMatingKingSquare)
{
    // Black: Ka8, Pa7, the pendulum bishop on b8 (other square c7). Rxb8,
    // covered by the d7 knight, mates wherever the white king stands (the
    // rook covers b7): the nearest square to e1 other than its own, d1,
    // the first of the equals.
    TRootPosition root("kb5R/p2N4/8/8/8/8/8/4K3 w - - 0 1", 9);
    TSeaSnakeRecord record = BishopOnB8Record();
    TChessboard& p = root.Board();
    LeaveThreePlies(p);
    const uint8_t s = FindCaptureApproachSquare(p, record);
    ASSERT_EQ(s, Sq("d1"));
    // The square found lets Rxb8 mate: check it by brute force.
    TChessboard q = WithWhiteKingOn(p, s);
    TChessboard* after = probe_test::PlayLegal(q, MakeMove(Sq("h8"), Sq("b8")));
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(probe_test::IsCheckmated(*after));
    EXPECT_EQ(p.m_Squares[Sq("b8")], BB);
}

}  // namespace
