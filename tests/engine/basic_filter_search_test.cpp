// The mate search with the basic defence filter: every mate it answers is a
// forced mate within the plies, the position comes back byte for byte, and
// a tracked black piece reaching the goal square ends its line.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/forced_mate/basic_filter_search.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_data.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

bool Search(TChessboard& p, uint16_t budget, TBasicFilterCaller caller, uint8_t tracked = NO_TRACKED_SQUARE,
            uint8_t goal = NO_TRACKED_SQUARE)
{
    return Guarded(p, "search", [&] { return SearchMateWithBasicFilter(p, budget, tracked, goal, caller); });
}

}  // namespace

TEST(BasicFilterSearch, EveryMateIsRealWithinThePlies)
{
    std::mt19937 random(3131);
    int mates = 0;
    auto check = [&](const std::string& fen, int plies) {
        TRootPosition root(fen, plies);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        SCOPED_TRACE(fen + " plies " + std::to_string(plies));
        const bool truth = brute::WhiteMatesWithin(p, plies);
        const bool inThree = brute::WhiteMatesWithin(p, 3), inOne = brute::WhiteMatesWithin(p, 1);
        for (TBasicFilterCaller caller : {TBasicFilterCaller::SeaSnakeDefence, TBasicFilterCaller::QuickProbe}) {
            const bool found = Search(p, static_cast<uint16_t>(plies), caller);
            if (found) {
                EXPECT_TRUE(truth);
            }
            mates += found;
            // With a budget of three plies no reply is filtered away and
            // none pruned: every mate in two is found. A queen's extension
            // may find longer ones, still within the plies left.
            const bool three = Search(p, 3, caller);
            if (inThree) {
                EXPECT_TRUE(three);
            }
            if (three) {
                EXPECT_TRUE(truth);
            }
            // A budget of one ply: only a mate in one.
            EXPECT_EQ(Search(p, 1, caller), inOne);
        }
    };
    for (int i = 0; i < 100 && !::testing::Test::HasFailure(); ++i)
        check(RandomSmallFen(random, true), 5);
    for (const test_data::TPublishedProblem& problem : test_data::ReadProblemTable("directmates.tsv"))
        if (problem.m_nMoves <= 3 && !::testing::Test::HasFailure())
            check(problem.m_sFen, 2 * problem.m_nMoves - 1);
    EXPECT_GT(mates, 20);
}

// A tracked black piece forced onto the goal square ends the line with
// success; without a goal the same position has no mate.
TEST(BasicFilterSearch, GoalSquareEndsTheLine)
{
    // After Kh6 the black king on h8 can only go to g8.
    TRootPosition root("7k/8/6K1/8/8/8/8/8 w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 3;
    EXPECT_TRUE(Search(p, 3, TBasicFilterCaller::SeaSnakeDefence, 63, 62));
    EXPECT_FALSE(Search(p, 3, TBasicFilterCaller::SeaSnakeDefence, 63, 61));
    EXPECT_FALSE(Search(p, 3, TBasicFilterCaller::SeaSnakeDefence));
}
