// The deepening and queen-ending probes: the depth limits of the deepening
// probe, and the stored key move's check against brute force.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/runtime/search_data.h"
#include "tests/engine/small_probe_support.h"

// Pinned fault: the check of a stored key move searched only the first
// reply that did not lead into the stored setup. Every reply counts: the
// answer is whether the move mates within the plies, as brute force says
// (a stalemating move does not win).
TEST(DeepeningProbes, IndicatedMoveWinsExactlyWhenItMates)
{
    int keys = 0;
    small_probe::SweepRandomPositions(1430, 600, [&](TChessboard& p, int d, bool) {
        if (d < 3)
            return;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(MoveToCoordinateText(moves[i]));
            const bool truth = brute::MoveMates(p, moves[i], d);
            keys += truth;
            ASSERT_EQ(IsIndicatedMoveWinning(p, moves[i]), truth);
        }
    });
    EXPECT_GT(keys, 30);
}

TEST(DeepeningProbes, ALaterReplyThatEscapesSpoilsTheMove)
{
    // 1.Qg6: ...a6 and ...a5 are mated by Qg7, but with a black rook on b2
    // ...Rf2+ escapes.
    for (const auto& [fen, wins] : {std::pair<const char*, bool>{"7k/p4K2/8/6Q1/8/8/8/8 w - - 0 1", true},
                                    std::pair<const char*, bool>{"7k/p4K2/8/6Q1/8/8/1r6/8 w - - 0 1", false}}) {
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 3;
        EXPECT_EQ(IsIndicatedMoveWinning(p, small_probe::LegalMove(p, "g5g6")), wins);
    }
}

TEST(DeepeningProbes, DepthLimitOfTheDeepeningProbe)
{
    struct TRow {
        const char* m_sName;
        const char* m_sFen;
        int m_nRoot, m_nLeft;
        const char* m_Line[2];
        int m_nLimit;  // -1: the probe does not start
    };
    // Plies left odd: White to move.
    const TRow rows[] = {
        {"short root", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 14, 13, {nullptr}, 2},
        {"short root, far down", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 14, 11, {nullptr}, 2},
        {"too short", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 11, 11, {nullptr}, -1},
        {"long root, first move", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 41, 39, {nullptr}, 8},
        {"two pawns about to promote", "4k3/1P4P1/8/8/8/8/8/R3K3 w - - 0 1", 41, 39, {nullptr}, 6},
        {"far below the root", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 41, 13, {nullptr}, 2},
        {"far below, a figure just taken", "4k3/8/8/8/8/8/n7/R3K3 w - - 0 1", 41, 15, {"a1a2", "e8d7"}, 6},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sName);
        TRootPosition root(row.m_sFen, 1);
        TChessboard* p = &root.Board();
        p->m_nMoves = static_cast<uint16_t>(row.m_nLeft);
        p->m_nRootMoves = static_cast<uint16_t>(row.m_nRoot);
        for (const char* move : row.m_Line) {
            if (!move)
                break;
            p = small_probe::Play(*p, move);
            ASSERT_NE(p, nullptr) << move;
        }
        TSearchData& sd = *SearchDataOf(*p);
        sd.m_SmallProbes.m_nDeepeningLimit = 0xFFFF;
        EXPECT_EQ(TryProbeMateByIterativeDeepening(*p), 0);
        EXPECT_EQ(sd.m_SmallProbes.m_nDeepeningLimit, row.m_nLimit < 0 ? 0xFFFF : row.m_nLimit);
        EXPECT_EQ(sd.m_Probe.m_nDeepeningNesting, 0);
    }
}

TEST(DeepeningProbes, EdgeCases)
{
    TRootPosition root("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 15;
    // A first depth above the last runs nothing.
    EXPECT_EQ(ProbeMateByIterativeDeepening(p, 6, 4, 0), 0);
    EXPECT_EQ(SearchDataOf(p)->m_Probe.m_nDeepeningNesting, 0);
    // No depth: nothing found, the move untouched.
    TMove move{1, 2, 0, 0};
    EXPECT_EQ(FindMoveByIncreasingDepth(p, &move, 0), 0);
    EXPECT_EQ(move.m_nFrom, 1);
    EXPECT_EQ(move.m_nTo, 2);
    // Stalemate is not lost; checkmate is.
    for (const auto& [fen, lost] : {std::pair<const char*, bool>{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},
                                    std::pair<const char*, bool>{"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true}}) {
        SCOPED_TRACE(fen);
        TRootPosition black(fen, 1);
        black.Board().m_nMoves = 4;
        EXPECT_EQ(DoAllBlackMovesLoseWithin(black.Board(), 3), lost);
    }
}
