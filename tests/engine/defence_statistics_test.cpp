// The election of the best defence from the statistics of a black-defence
// search: the move results take every counted defence; the winner is the
// most expensive, the first defence after the first that no probe answered,
// or the slowest when the winner was cheap and much faster.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/move_statistics.h"
#include "problem/chess_problem.h"

namespace {

struct TRow {
    int64_t m_nPositions;
    uint32_t m_nMilliseconds;
    uint8_t m_nFlag;
};

// The index of the elected defence, or -1 for none.
int Elect(const std::vector<TRow>& rows, TChessProblem& problem)
{
    TMoveStatisticsList list;
    for (size_t i = 0; i < rows.size(); ++i)
        list.m_Entries.push_back({MakeMove(static_cast<int>(i), static_cast<int>(i) + 8), rows[i].m_nPositions,
                                  rows[i].m_nMilliseconds, rows[i].m_nFlag});
    CommitDefenceStatistics(problem, list);
    if (problem.m_vAnalysedMoves.empty())
        return -1;
    return problem.m_vAnalysedMoves[0].m_nFrom;
}

TEST(DefenceStatistics, ElectsTheBestDefence)
{
    const struct {
        const char* m_sName;
        std::vector<TRow> m_Rows;
        int m_nWinner;
    } cases[] = {
        {"most positions", {{100, 5, 1}, {300, 5, 1}, {200, 5, 1}}, 1},
        {"equal counts keep the earlier", {{300, 5, 1}, {300, 5, 1}}, 0},
        {"first unanswered after the first", {{100, 5, 1}, {50, 5, 0}, {40, 5, 1}}, 1},
        {"a later larger count still wins", {{100, 5, 1}, {50, 5, 0}, {500, 5, 1}}, 2},
        {"cheap and fast loses to the slowest", {{30, 10, 1}, {20, 400, 1}}, 1},
        {"cheap but not much faster", {{30, 200, 1}, {20, 400, 1}}, 0},
        {"nothing counted", {{0, 5, 1}, {0, 9, 1}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sName);
        TChessProblem problem;
        EXPECT_EQ(Elect(c.m_Rows, problem), c.m_nWinner);
        size_t counted = 0;
        for (const TRow& row : c.m_Rows)
            counted += row.m_nPositions != 0;
        EXPECT_EQ(problem.m_mMoveResults.size(), counted);
    }
}

// With a refutation recorded first, nothing is elected or recounted.
TEST(DefenceStatistics, NothingAfterARefutation)
{
    TChessProblem problem;
    problem.SetAnalysedMoveFlag(MakeMove(50, 42), false);
    problem.m_mMoveResults.clear();
    EXPECT_EQ(Elect({{100, 5, 1}}, problem), 50);
    EXPECT_EQ(problem.m_vAnalysedMoves.size(), 1u);
    EXPECT_TRUE(problem.m_mMoveResults.empty());
}

}  // namespace
