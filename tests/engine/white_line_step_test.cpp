// One step of the White line deepening: worked cases, mates in one always
// found at depth 1, stops, and the record and ply slots left as they were.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/white_line_step.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "problem/chess_problem.h"
#include "tests/support/brute_force.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

constexpr uint8_t LINE_SQUARE = 0;

// The step on the FEN with a line square set; the move written, as text, or
// "" when the answer is false.
std::string Step(const char* fen, uint16_t depth, TLineStepMember member = TLineStepMember::First)
{
    TRootPosition root(fen, 4);
    TChessboard& p = root.Board();
    TSearchData& data = *SearchDataOf(p);
    data.m_nLineSquare = LINE_SQUARE;
    data.m_LineMove = MakeMove(0, 0);
    const bool found = Guarded(p, fen, [&] { return FindWhiteLineByDeepeningStep(p, depth, member); });
    return found ? MoveToCoordinateText(data.m_LineMove) : "";
}

}  // namespace

TEST(WhiteLineStep, ImmediateSuccessesAndDeeperLines)
{
    // Depth 1 takes only a move that succeeds at once: the mates on the
    // back rank, the black rook left standing.
    EXPECT_EQ(Step("6k1/5ppp/8/8/8/8/7r/R5K1 w - - 0 1", 1), "a1a8");
    EXPECT_EQ(Step("4k3/8/4K3/8/8/8/r7/7Q w - - 0 1", 1), "h1h8");
    // White in check with nothing to win: no line at any depth.
    for (uint16_t depth = 1; depth <= 3; ++depth)
        EXPECT_EQ(Step("8/8/8/4k3/8/7Q/8/r6K w - - 0 1", depth), "") << depth;
    // Deeper, a move whose replies must be answered is refuted by every
    // reply here (White has no queen, and a free black rook stands far from
    // the white king), so the mate at once stays the line, the same by
    // every member.
    EXPECT_EQ(Step("6k1/5ppp/8/8/8/8/7r/R5K1 w - - 0 1", 2), "a1a8");
    EXPECT_EQ(Step("6k1/5ppp/8/8/8/8/7r/R5K1 w - - 0 1", 2, TLineStepMember::Second), "a1a8");
    EXPECT_EQ(Step("6k1/5ppp/8/8/8/8/7r/R5K1 w - - 0 1", 2, TLineStepMember::Third), "a1a8");
}

TEST(WhiteLineStep, NoLineSquareMeansNoSearch)
{
    const char* fen = "6k1/5ppp/8/8/8/8/7r/R5K1 w - - 0 1";
    TRootPosition root(fen, 4);
    TChessboard& p = root.Board();
    TSearchData& data = *SearchDataOf(p);
    data.m_nLineSquare = NoSquare;
    data.m_LineMove = MakeMove(5, 5);
    EXPECT_FALSE(FindWhiteLineByDeepeningStep(p, 1));
    EXPECT_TRUE(data.m_LineMove == MakeMove(5, 5)) << "nothing written";
    data.m_nLineSquare = LINE_SQUARE;
    EXPECT_TRUE(ContinueWhiteLineSearch(p, 1));
    EXPECT_TRUE(data.m_LineMove == MakeMove(5, 5)) << "the continuation writes no move";
}

TEST(WhiteLineStep, StopsAimedElsewhereDoNotStopTheStep)
{
    const char* fen = "6k1/5ppp/8/8/8/8/7r/R5K1 w - - 0 1";
    TChessProblem problem;
    TRootPosition root(fen, 4);
    TChessboard& p = root.Board();
    p.m_pProblem = &problem;
    TSearchData& data = *SearchDataOf(p);
    data.m_nLineSquare = LINE_SQUARE;
    problem.m_nInterrupt = 1;
    problem.m_nInterruptSlot = static_cast<int16_t>(data.m_nWorkerSlot + 3);
    EXPECT_TRUE(FindWhiteLineByDeepeningStep(p, 1)) << "aimed at another worker";
    problem.m_nInterruptSlot = data.m_nWorkerSlot;
    EXPECT_FALSE(FindWhiteLineByDeepeningStep(p, 1)) << "aimed at this worker";
    problem.m_nInterruptSlot = -1;
    EXPECT_FALSE(FindWhiteLineByDeepeningStep(p, 1)) << "aimed at every worker";
    problem.m_nInterrupt = 0;
    EXPECT_TRUE(FindWhiteLineByDeepeningStep(p, 1));
    p.m_pProblem = nullptr;
}

TEST(WhiteLineStep, MatesInOneAreFoundAtDepthOne)
{
    std::mt19937 random(1300);
    int mates = 0;
    for (int i = 0; i < 400 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        TSearchData& data = *SearchDataOf(p);
        data.m_nLineSquare = LINE_SQUARE;
        const bool mate = brute::WhiteMatesWithin(p, 1);
        for (TLineStepMember member : {TLineStepMember::First, TLineStepMember::Second, TLineStepMember::Third}) {
            const bool found = Guarded(p, fen, [&] { return FindWhiteLineByDeepeningStep(p, 1, member); });
            if (mate) {
                EXPECT_TRUE(found) << fen;
            }
            if (found) {
                TMove legal;
                EXPECT_TRUE(FindLegalMove(p, data.m_LineMove, &legal)) << fen;
            }
        }
        mates += mate;
        Guarded(p, fen, [&] { return FindWhiteLineByDeepeningStep(p, 3, TLineStepMember::Third); });
    }
    EXPECT_GT(mates, 0);
}
