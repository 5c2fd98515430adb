// White's capture gains: the winning-capture rule by its cases, the capture
// list onto a square against the legal move list, and every call leaving
// the record as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/attack_lists.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/capture_gains.h"
#include "engine/predicates/white_capture_lists.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TEST(CaptureGains, KeepWhiteRookEntriesKeepsTheRookWithItsFlags)
{
    TRootPosition root("4k3/8/8/8/8/2N5/1B6/R3K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    uint8_t list[3] = {static_cast<uint8_t>(Sq("c3")), static_cast<uint8_t>(Sq("b2")),
                       static_cast<uint8_t>(Sq("a1") | ATTACKER_BATTERY)};
    uint8_t count = 3;
    KeepWhiteRookEntries(p, list, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], Sq("a1") | ATTACKER_BATTERY);
}

struct TCapturerRow {
    const char* m_Fen;
    const char* m_Target;
    const char* m_Excluded;   // "" for none
    bool m_bRookSweep;
    const char* m_Capturer;   // "" for none
    const char* m_Note;
};

class WinningCapturers : public ::testing::TestWithParam<TCapturerRow> {};

TEST_P(WinningCapturers, ByTheRule)
{
    const TCapturerRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    if (row.m_bRookSweep)
        p.m_nHeuristics |= SH_SWEEPINGWHITEROOK;
    const int t = Sq(row.m_Target);
    const int excluded = *row.m_Excluded ? Sq(row.m_Excluded) : NoSquare;
    const int expected = *row.m_Capturer ? Sq(row.m_Capturer) : NoSquare;
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note,
                                       [&] { return FindWinningWhiteCapturer(p, SquareFile(t), SquareRank(t), excluded); }),
              expected)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinningCapturers,
    ::testing::Values(
        TCapturerRow{"4k3/8/8/8/3n4/8/1B6/4K3 w - - 0 1", "d4", "", false, "b2", "an undefended knight"},
        TCapturerRow{"4k3/8/8/8/3n4/8/1B6/4K3 w - - 0 1", "d4", "", true, "", "only rooks count under the sweep"},
        TCapturerRow{"4k3/8/8/3q4/8/3r4/4P3/4K3 w - - 0 1", "d3", "", false, "e2", "a pawn takes a defended rook"},
        TCapturerRow{"8/8/8/3nk3/8/4N3/8/4K3 w - - 0 1", "d5", "", false, "", "one attacker, the king defends"},
        TCapturerRow{"8/8/8/3nk3/8/8/6B1/4K3 w - - 0 1", "d5", "", false, "", "one bishop, the king defends"},
        TCapturerRow{"4k3/8/8/3r4/2P5/8/8/3RK3 w - - 0 1", "d5", "", false, "c4", "the pawn is cheapest"},
        TCapturerRow{"4k3/8/8/3r4/2P5/8/8/3RK3 w - - 0 1", "d5", "c4", false, "d1", "the next cheapest decides"},
        TCapturerRow{"4k3/8/8/8/3b4/2B5/1q6/7K w - - 0 1", "d4", "", false, "c3",
                     "the attacker stays and blocks the queen behind it"}));

TEST(CaptureGains, TwoAttackersBeatTheKingsDefence)
{
    TRootPosition root("8/8/8/3nk3/8/4N3/B7/4K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    const uint8_t capturer = FindWinningWhiteCapturer(p, 3, 4, NoSquare);
    EXPECT_TRUE(capturer == Sq("e3") || capturer == Sq("a2")) << int(capturer);
}

struct TTargetRow {
    const char* m_Fen;
    const char* m_Piece;
    const char* m_Target;   // "" for none
    const char* m_Note;
};

class BestTargets : public ::testing::TestWithParam<TTargetRow> {};

TEST_P(BestTargets, ByValue)
{
    const TTargetRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    const int expected = *row.m_Target ? Sq(row.m_Target) : NoSquare;
    EXPECT_EQ(predicate_guard::Guarded(p, row.m_Note, [&] { return FindBestTargetOfWhitePiece(p, Sq(row.m_Piece)); }),
              expected)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestTargets,
    ::testing::Values(TTargetRow{"4k3/8/8/4b3/8/8/1Q3r2/4K3 w - - 0 1", "b2", "f2", "the rook before the bishop"},
                      TTargetRow{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "", "nothing to take"},
                      TTargetRow{"8/8/8/3nk3/8/4N3/B7/4K3 w - - 0 1", "a2", "d5", "won by White as a whole"},
                      TTargetRow{"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", "e1", "e2", "the king takes a loose pawn"},
                      TTargetRow{"8/8/8/8/8/4k3/4p3/4K3 w - - 0 1", "e1", "", "the black king guards the pawn"}));

TEST(CaptureGains, TwoLooseRooksGiveTheOneTheLineCapturesListFirst)
{
    TRootPosition root("7k/3r4/8/8/r2Q4/8/8/4K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    TMove captures[MAX_MOVES];
    const int n = GenerateWhiteLineCaptures(p, Sq("d4"), captures, MAX_MOVES);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(FindBestTargetOfWhitePiece(p, Sq("d4")), captures[0].m_nTo);
}

struct THeldRow {
    const char* m_Fen;
    const char* m_From;
    const char* m_To;
    const char* m_Target;
    int m_nHeld;
    const char* m_Note;
};

class HeldAfterMove : public ::testing::TestWithParam<THeldRow> {};

TEST_P(HeldAfterMove, ByTheRule)
{
    const THeldRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    const int t = Sq(row.m_Target);
    EXPECT_EQ(predicate_guard::Guarded(
                  p, row.m_Note,
                  [&] { return IsSquareHeldAfterMove(p, SquareFile(t), SquareRank(t), Sq(row.m_From), Sq(row.m_To)); }),
              row.m_nHeld)
        << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldAfterMove,
    ::testing::Values(THeldRow{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a4", "d4", 1, "an empty square the rook holds"},
                      THeldRow{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a4", "d5", 0, "not attacked"},
                      THeldRow{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "d1", "d7", 0, "the black king defends"},
                      THeldRow{"4k3/8/8/8/3b4/2B5/1q6/7K w - - 0 1", "h1", "h2", "d4", 0,
                               "the lifted bishop uncovers the queen"},
                      THeldRow{"4k3/8/8/3n4/8/8/6r1/1R2K3 w - - 0 1", "b1", "b5", "d5", 1,
                               "the moved rook takes a loose knight"},
                      THeldRow{"4k3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7", "c8", "b7", 0,
                               "a pawn on the last rank stays a pawn"}));

// The capture list onto a square against the legal move list: every
// non-king move is a legal capture and every legal non-king capture of a
// black piece there is listed (en passant aside); in check from elsewhere
// the list is exactly the king's legal capture.
void CheckCaptureList(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    const int king = p.WhiteKingSquare();
    const bool checkedElsewhereAlways = p.m_nWhiteKingChecker >= 0;
    for (int t = 0; t < 64; ++t) {
        const uint8_t victim = p.m_Squares[t];
        if (!IsBlackPiece(victim) || victim == BK)
            continue;
        TMove out[MAX_ATTACKERS];
        const int m = predicate_guard::Guarded(p, where, [&] { return GenerateLegalWhiteCapturesOnSquare(p, t, out); });
        std::vector<int> got, want;
        const bool elsewhere = checkedElsewhereAlways && p.m_nWhiteKingChecker != t;
        for (int i = 0; i < m; ++i)
            if (elsewhere || out[i].m_nFrom != king)
                got.push_back(out[i].m_nFrom);
        for (int i = 0; i < n; ++i) {
            if (legal[i].m_nTo != t || (!elsewhere && legal[i].m_nFrom == king))
                continue;
            if (std::find(want.begin(), want.end(), legal[i].m_nFrom) == want.end())
                want.push_back(legal[i].m_nFrom);
        }
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got, want) << where << " target " << t;
    }
}

TEST(CaptureGains, CaptureListAgreesWithTheLegalList)
{
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int) { CheckCaptureList(p, where); });
    VisitRandomSmallPositions(1125, 100000, [](TChessboard& p, const std::string& where, int) { CheckCaptureList(p, where); });
}

TEST(CaptureGains, APawnTakingOnTheLastRankIsListedAsAKnight)
{
    TRootPosition root("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    TMove out[MAX_ATTACKERS];
    ASSERT_EQ(GenerateLegalWhiteCapturesOnSquare(p, Sq("b8"), out), 1);
    EXPECT_EQ(out[0].m_nFrom, Sq("a7"));
    EXPECT_EQ(out[0].PromotionKind(), KIND_KNIGHT);
}

// The gain tests that edit the board leave it as it was, on every node.
TEST(CaptureGains, LeaveTheRecordAsItWas)
{
    VisitRandomSmallPositions(1126, 20000, [](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove())
            return;
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(p.m_Squares[s]))
                continue;
            predicate_guard::Guarded(p, where, [&] { return FindBestTargetOfWhitePiece(p, s); });
            TMove moves[MAX_MOVES];
            const int n = GetWhitePieceMoves(p, s, moves, MAX_MOVES);
            for (int i = 0; i < n; ++i)
                predicate_guard::Guarded(p, where, [&] {
                    return IsSquareHeldAfterMove(p, p.m_nBlackKingFile, p.m_nBlackKingRank - (p.m_nBlackKingRank > 0),
                                                 moves[i].m_nFrom, moves[i].m_nTo);
                });
        }
    });
}

}  // namespace
