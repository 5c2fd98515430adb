// Solving a position reached in the window: the depths tried, and the
// mating moves of the shortest depth, judged by the exhaustive reference on
// positions after the key and a defence of published three- and four-movers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/perft.h"
#include "problem/display_services.h"
#include "shell/current_solve.h"
#include "tests/support/after_key.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

TEST(CurrentSolve, DepthsTriedShortestFirst)
{
    struct Case {
        uint16_t plies;
        int registerDepth;
        bool withThirteen;
        std::vector<uint16_t> depths;
    };
    const std::vector<Case> cases = {
        {1, 0, true, {1}},
        {3, 0, true, {1, 3}},
        {3, 1, true, {1, 3}},
        {5, 0, true, {1, 3, 5}},
        {7, 3, true, {1, 3, 5, 7}},
        {9, 5, true, {1, 3, 5, 9}},
        {11, 7, true, {1, 3, 5, 7, 11}},
        {11, 9, true, {1, 3, 5, 7, 9, 11}},
        {17, 0, true, {1, 3, 5, 7, 9, 11, 13, 17}},
        {17, 0, false, {1, 3, 5, 7, 9, 11, 17}},
        {17, 15, false, {1, 3, 5, 7, 9, 11, 15, 17}},
        {17, 19, false, {1, 3, 5, 7, 9, 11, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("plies " + std::to_string(c.plies) + " register " + std::to_string(c.registerDepth));
        EXPECT_EQ(CurrentPositionDepths(c.plies, c.registerDepth, c.withThirteen), c.depths);
    }
}

// After the key and each of a few Black replies, with White to move again,
// the solve names exactly the White moves that mate in the fewest plies.
TEST(CurrentSolve, ShortestMatesAfterKeyAndDefenceMatchReference)
{
    int compared = 0;
    for (auto& entry : solve_support::SingleKeyProblems(3, 4, 4)) {
        SCOPED_TRACE(entry.m_sTrace);
        TChessProblem* problem = entry.m_pProblem.get();
        TChessboard* afterKey = entry.m_pAfterKey;
        ASSERT_NE(afterKey, nullptr);
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*afterKey, replies, MAX_MOVES);
        for (int j = 0; j < m && j < 3; ++j) {
            TChessboard* shown = PlayMove(afterKey, replies[j]);
            ASSERT_NE(shown, nullptr);
            SCOPED_TRACE("after " + solve_support::Uci(replies[j]));
            std::vector<TMove> expected;
            uint16_t expectedPlies = 0;
            for (uint16_t plies = 1; plies <= shown->m_nMoves && expected.empty(); plies += 2) {
                expected = brute::Keys(*shown, plies);
                expectedPlies = expected.empty() ? 0 : plies;
            }
            const TCurrentSolve all = SolveFromCurrentPosition(*problem, *shown, true);
            EXPECT_EQ(all.m_nPlies, expectedPlies);
            EXPECT_EQ(solve_support::UciSet(all.m_Solutions.m_Moves), solve_support::UciSet(expected));
            const TCurrentSolve one = SolveFromCurrentPosition(*problem, *shown, false);
            EXPECT_EQ(one.m_nPlies, expectedPlies);
            if (!expected.empty()) {
                ASSERT_GE(one.m_Solutions.Size(), 1u);
                EXPECT_TRUE(solve_support::UciSet(expected).count(solve_support::Uci(one.m_Solutions.m_Moves[0])));
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 12);
}

}  // namespace
