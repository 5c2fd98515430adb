// The white node that names its mating move: on the published mates in two
// and three it answers mate with a move that mates (checked by the
// exhaustive reference) and is one of the published keys; its mate in one
// names a mating move or none.
#include <gtest/gtest.h>

#include <string>

#include "engine/forced_mate/white_mating_move.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::MakeProblem;
using solve_support::Uci;

TEST(WhiteNodeWithMove, MateInOneNamesAMatingMove)
{
    const struct {
        const char* m_sFen;
        bool m_bMate;
    } rows[] = {
        {"k7/8/1K6/8/8/8/8/2R5 w", true},        // Rc8
        {"6k1/5ppp/8/8/8/8/8/R5K1 w", true},     // Ra8, the back rank
        {"k7/8/2K5/8/8/8/8/1R6 w", false},       // the king escapes to a7 or a8
        {"7k/5Q2/6K1/8/8/8/8/8 w", true},        // Qg7 or Qf8
        {"k7/2K5/8/8/8/8/1P6/8 w", false},       // b4 is no mate
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_sFen);
        auto problem = MakeProblem(row.m_sFen, 1);
        TChessboard& P = *problem->m_pStartBoard;
        SearchDataOf(P)->m_FoundMove = TMove{};
        ASSERT_EQ(FindWhiteMatingMove(P), row.m_bMate);
        if (row.m_bMate) {
            const TMove found = SearchDataOf(P)->m_FoundMove;
            EXPECT_TRUE(brute::MoveMates(brute::WithRoom(P, 1), found, 1)) << Uci(found);
        }
    }
}

TEST(WhiteNodeWithMove, PublishedShortMatesNameAKey)
{
    int checked = 0;
    for (const auto& row : test_data::ReadProblemTable("directmates.tsv")) {
        if (row.m_nMoves > 3 || row.m_sKeysUci.empty())
            continue;
        SCOPED_TRACE(row.m_sId + " " + row.m_sFen);
        auto problem = MakeProblem(row.m_sFen, row.m_nMoves);
        TChessboard& P = *problem->m_pStartBoard;
        SearchDataOf(P)->m_FoundMove = TMove{};
        ASSERT_EQ(FindMateWhiteNodeWithMove<0>(P), 1);
        const TMove found = SearchDataOf(P)->m_FoundMove;
        const auto keys = test_data::UciSet(row.m_sKeysUci);
        EXPECT_TRUE(keys.count(Uci(found))) << Uci(found);
        EXPECT_TRUE(brute::MoveMates(brute::WithRoom(P, 2 * row.m_nMoves - 1), found, 2 * row.m_nMoves - 1))
            << Uci(found);
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
