// Who can take what next move, against the legal move list at every node of
// the published perft trees to depth 3 and on random small positions, every
// call guarded: Black's captures of White's pieces with one left out, the
// capture played out and Black's answer, and White's line-piece captures
// that Black cannot answer on the square.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/capture_tests.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

bool IsWhiteFigure(uint8_t code) { return IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP; }

// Black, to move, has a legal capture of a white queen, rook, bishop or
// knight other than the one on `except`.
bool BruteBlackTakesFigure(TChessboard& p, int except)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nTo != except && IsWhiteFigure(p.m_Squares[moves[i].m_nTo]))
            return true;
    return false;
}

// Some legal move of a piece of the given kind bit ends on the square and
// leaves Black no legal move onto it.
bool BruteSafeLineCapture(TChessboard& p, int square, uint8_t kindBit)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const uint8_t piece = p.m_Squares[moves[i].m_nFrom];
        if (moves[i].m_nTo != square || PieceKind(piece) == KIND_KING || !(piece & kindBit) ||
            PieceKind(piece) == KIND_PAWN)
            continue;
        TChessboard* after = PlayLegal(p, moves[i]);
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*after, replies, MAX_MOVES);
        bool answered = false;
        for (int j = 0; j < m && !answered; ++j)
            answered = replies[j].m_nTo == square;
        if (!answered)
            return true;
    }
    return false;
}

void CheckBlackToMove(TChessboard& p, const std::string& where)
{
    for (int except = 0; except < 64; ++except) {
        if (!IsWhiteFigure(p.m_Squares[except]))
            continue;
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackCaptureWhitePieceExcept(p, except); }),
                  BruteBlackTakesFigure(p, except))
            << where << " except " << except;
    }
}

void CheckWhiteToMove(TChessboard& p, const std::string& where)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    // 1. Each capture played out: can Black then take a white figure (a
    // new queen left out)?
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        if (!p.m_Squares[m.m_nTo] || (m.PromotionKind() && m.PromotionKind() != KIND_QUEEN))
            continue;
        TChessboard* after = PlayLegal(p, m);
        const bool truth = BruteBlackTakesFigure(*after, m.PromotionKind() ? m.m_nTo : NoSquare);
        ASSERT_EQ(Guarded(p, where, [&] { return PlayCaptureAndTestExchange(p, m.m_nFrom, m.m_nTo); }), truth)
            << where << ": after " << MoveText(m);
    }
    // 2. Captures by a bishop or queen (rook or queen) that Black cannot
    // answer on the square.
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]) || p.m_Squares[s] == BK)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        ASSERT_EQ(Guarded(p, where, [&] { return CanWhiteBishopOrQueenCaptureOn(p, f, r); }),
                  BruteSafeLineCapture(p, s, KIND_BISHOP))
            << where << ": bishop or queen onto " << s;
        ASSERT_EQ(Guarded(p, where, [&] { return CanWhiteRookOrQueenCaptureOn(p, f, r); }),
                  BruteSafeLineCapture(p, s, KIND_ROOK))
            << where << ": rook or queen onto " << s;
    }
}

void CheckNode(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        CheckWhiteToMove(p, where);
    else
        CheckBlackToMove(p, where);
}

class CaptureAvailabilityPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(CaptureAvailabilityPerftTrees, AgreesWithLegalMovesAtEveryNode)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) { CheckNode(p, where); });
}

INSTANTIATE_TEST_SUITE_P(Published, CaptureAvailabilityPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(CaptureAvailabilityRandom, AgreesWithLegalMovesOnSmallPositions)
{
    VisitRandomSmallPositions(8135, 100000, [](TChessboard& p, const std::string& fen, int) { CheckNode(p, fen); });
}

// Faults the sweeps found: the check that White's capture gives or uncovers
// was not seen, because the checker recorded before the capture was read.
TEST(CaptureAvailability, ChecksGivenByTheCaptureAreMet)
{
    // Bxd6+: g7xh6 no longer meets the check.
    TRootPosition check("5k1K/6p1/3p3B/8/5B2/8/8/8 w - - 0 1", 2);
    EXPECT_FALSE(Guarded(check.Board(), "Bxd6+", [&] {
        return PlayCaptureAndTestExchange(check.Board(), Sq("f4"), Sq("d6"));
    }));
    // Bxc6 uncovers the queen's check: the rook may not take back.
    TRootPosition uncovered("2Q1B1k1/6p1/2p2r2/8/2K3R1/8/8/8 w - - 0 1", 2);
    EXPECT_TRUE(Guarded(uncovered.Board(), "Bxc6", [&] {
        return CanWhiteBishopOrQueenCaptureOn(uncovered.Board(), 2, 5);
    }));
    // fxg8=Q: the new queen next to the king is left out; nothing else hangs.
    TRootPosition promotion("6r1/5P1k/8/8/8/8/8/K5N1 w - - 0 1", 2);
    EXPECT_FALSE(Guarded(promotion.Board(), "fxg8=Q", [&] {
        return PlayCaptureAndTestExchange(promotion.Board(), Sq("f7"), Sq("g8"));
    }));
}

TEST(CaptureAvailability, SavingAThreatenedBlackPiece)
{
    const struct {
        const char* m_Fen;
        const char* m_Square;
        bool m_bSaved;
        const char* m_Note;
    } rows[] = {
        {"4k3/8/8/5R2/3n4/4P3/8/4K3 b - - 0 1", "d4", true, "the knight takes a rook"},
        {"4k3/3pb3/8/8/1B6/8/8/4R1K1 b - - 0 1", "e7", true, "d7-d6 shields the pinned bishop"},
        {"4k3/4b3/8/8/1B6/8/8/4R1K1 b - - 0 1", "e7", false, "nothing shields it"},
        {"n7/1P6/3P4/P7/8/8/8/k3K3 b - - 0 1", "a8", false, "every knight square is covered by a pawn"},
    };
    for (const auto& row : rows) {
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        const int s = Sq(row.m_Square);
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return CanBlackSaveThreatenedPiece(p, SquareFile(s), SquareRank(s)); }),
                  row.m_bSaved)
            << row.m_Note;
    }
}

}  // namespace
