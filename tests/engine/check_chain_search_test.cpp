// The mating search by checks against brute force on random small
// positions: every chain it finds is a mate, and no mate in one is missed.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/white/check_chain_search.h"
#include "predicate_guard.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

TEST(CheckChainSearch, FoundChainsAreMatesAndMatesInOneAreFound)
{
    std::mt19937 random(1515);
    int found = 0, foundDeeper = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const std::string fen = small_positions::RandomMiniFen(random);
        for (const int plies : {3, 5}) {
            TRootPosition root(fen, plies);
            TChessboard& p = root.Board();
            p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
            const bool chain = Guarded(p, fen, [&] { return SearchWhiteCandidateReplies(p, 255); });
            if (chain) {
                ++found;
                EXPECT_TRUE(brute::WhiteMatesWithin(p, plies)) << fen << " in " << plies;
                if (!brute::WhiteMatesWithin(p, 1))
                    ++foundDeeper;
            } else {
                EXPECT_FALSE(brute::WhiteMatesWithin(p, 1)) << fen << " in " << plies;
            }
        }
    }
    EXPECT_GT(found, 50);
    EXPECT_GT(foundDeeper, 5);
}

namespace {

// The root's plies left set to `plies`.
TChessboard& WithPlies(TRootPosition& root, int plies)
{
    root.Board().m_nMoves = root.Board().m_nRootMoves = static_cast<uint16_t>(plies);
    return root.Board();
}

}  // namespace

TEST(CheckChainSearch, OnePlyLeftAndPlainCases)
{
    // Back-rank mate, but with a single ply left the search does not start.
    TRootPosition one("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1);
    EXPECT_FALSE(SearchWhiteCandidateReplies(WithPlies(one, 1), 255));
    TRootPosition three("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3);
    EXPECT_TRUE(SearchWhiteCandidateReplies(WithPlies(three, 3), 255));
    // One check hands the rook to the king, the other leaves it free squares.
    TRootPosition taken("6k1/8/8/8/8/8/8/K4R2 w - - 0 1", 5);
    EXPECT_FALSE(SearchWhiteCandidateReplies(WithPlies(taken, 5), 255));
}
