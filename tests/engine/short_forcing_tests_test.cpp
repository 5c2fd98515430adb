// The win-in-four test and the sea-snake reply test against brute force:
// without white pawns a win is a mate, so the win test equals the plain
// mate search within the plies; the reply filter keeps exactly the replies
// that escape a mate.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/short_forcing_tests.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_data.h"

using namespace probe_test;
using predicate_guard::Guarded;

TEST(ShortForcingTests, WinInFourIsAMateWithinThePliesWithoutPawns)
{
    std::mt19937 random(4141);
    int wins = 0;
    auto check = [&](const std::string& fen, int plies) {
        TRootPosition root(fen, plies);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        SCOPED_TRACE(fen + " plies " + std::to_string(plies));
        const bool win = Guarded(p, "win in four", [&] { return HasWhiteMateOrSafeQueenInFour(p); });
        wins += win;
        const bool mate = brute::WhiteMatesWithin(p, plies);
        if (p.m_nWhitePawns == 0) {
            EXPECT_EQ(win, mate);
        } else if (mate) {
            EXPECT_TRUE(win) << "a mate within the plies is a win";
        }
        // One ply: only a mate in one or a safe queen at once.
        p.m_nMoves = 1;
        if (p.m_nWhitePawns == 0) {
            EXPECT_EQ(HasWhiteMateOrSafeQueenInFour(p), brute::WhiteMatesWithin(p, 1));
        }
    };
    for (int i = 0; i < 150 && !::testing::Test::HasFailure(); ++i)
        check(RandomSmallFen(random, true), i % 3 == 0 ? 5 : 3);
    for (const test_data::TPublishedProblem& problem : test_data::ReadProblemTable("directmates.tsv"))
        if (problem.m_nMoves <= 2 && !::testing::Test::HasFailure())
            check(problem.m_sFen, 2 * problem.m_nMoves - 1);
    EXPECT_GT(wins, 20);
}

TEST(ShortForcingTests, SeaSnakeReplyTestAgreesWithTheLegalReplies)
{
    std::mt19937 random(5151);
    for (int i = 0; i < 150 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 3;
        const bool mateInOne = brute::WhiteMatesWithin(p, 1);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j) {
            // The replies to the move after which White has no mate in one.
            TChessboard* after = PlayLegal(p, moves[j]);
            int escapes = 0;
            if (after->m_nBlackKingChecker >= 0) {
                TMove replies[MAX_MOVES];
                const int m = GenerateLegalMoves(*after, replies, MAX_MOVES);
                for (int k = 0; k < m; ++k)
                    escapes += !brute::WhiteMatesWithin(*PlayLegal(*after, replies[k]), 1);
            }
            const bool expected = mateInOne || (after->m_nBlackKingChecker >= 0 && escapes == 1);
            EXPECT_EQ(Guarded(p, fen, [&] { return TestBlackRepliesForSeaSnake(p, moves[j].m_nFrom, moves[j].m_nTo); }),
                      expected)
                << fen << " move " << MoveText(moves[j]);
        }
    }
}
