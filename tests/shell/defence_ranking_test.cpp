// Ranking Black's defences after the keys of published problems: the tied
// best defences are those after which White's shortest mate is longest and,
// at that length, has the fewest first moves, as the exhaustive reference
// counts them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/perft.h"
#include "problem/display_services.h"
#include "shell/defence_ranking.h"
#include "tests/support/after_key.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

struct TReference {
    int plies = 0;   // White's shortest mate after the defence
    size_t count = 0;  // its first moves
};

TReference Reference(TChessboard& afterDefence)
{
    TReference r;
    for (int plies = 1; plies <= afterDefence.m_nMoves; plies += 2) {
        const std::vector<TMove> keys = brute::Keys(afterDefence, plies);
        if (!keys.empty())
            return TReference{plies, keys.size()};
    }
    return r;
}

TEST(DefenceRanking, TiedBestDefencesMatchTheReference)
{
    int ranked = 0;
    for (auto& entry : solve_support::SingleKeyProblems(2, 3, 14)) {
        SCOPED_TRACE(entry.m_sTrace);
        TChessProblem* problem = entry.m_pProblem.get();
        TChessboard* afterKey = entry.m_pAfterKey;
        ASSERT_NE(afterKey, nullptr);
        // The reference's best: longest shortest mate, then fewest first moves.
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*afterKey, replies, MAX_MOVES);
        if (m < 2)
            continue;
        std::vector<TReference> refs;
        TReference best{0, 0};
        for (int j = 0; j < m; ++j) {
            TChessboard* after = PlayMove(afterKey, replies[j]);
            ASSERT_NE(after, nullptr);
            refs.push_back(Reference(*after));
            const TReference& r = refs.back();
            ASSERT_GT(r.plies, 0) << "a published key mates after every defence";
            if (r.plies > best.plies || (r.plies == best.plies && (best.count == 0 || r.count < best.count)))
                best = r;
        }
        std::set<std::string> expected;
        for (int j = 0; j < m; ++j)
            if (refs[j].plies == best.plies && refs[j].count == best.count)
                expected.insert(solve_support::Uci(replies[j]));
        const TDefenceRanking ranking = RankBlackDefences(*problem, *afterKey);
        std::set<std::string> found;
        for (const TDefenceCandidate& c : ranking.m_Candidates) {
            found.insert(solve_support::Uci(c.m_Move));
            EXPECT_EQ(c.m_nMatePlies, best.plies);
            EXPECT_EQ(c.m_nMatingMoves, best.count);
        }
        EXPECT_EQ(found, expected);
        EXPECT_LE(ranking.m_nEquivalentSplit, ranking.m_Candidates.size());
        // Candidates that leave only the threat come last.
        for (size_t i = ranking.m_nEquivalentSplit; i < ranking.m_Candidates.size(); ++i)
            EXPECT_TRUE(ranking.m_Candidates[i].m_bThreatOnly);
        ++ranked;
    }
    EXPECT_GE(ranked, 10);
}

}  // namespace
