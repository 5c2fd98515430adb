// Black's reply probes that reach up to seven plies deep, judged by brute
// force: every reply a probe declares met by a mate is mated within the
// probe's bound, the position comes back byte for byte, and the mate in
// three with the register equals the exhaustive answer. Small random
// positions with few men keep the exhaustive searches short.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/single_black_replies.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// What a probe claims of Black's legal replies: those it says White mates
// within `bound` plies (at most the plies left after the reply).
struct TClaim {
    std::vector<TMove> m_Mated;
    int m_nBound = 0;
};

// All legal replies but `except` (none when null), optionally filtered.
std::vector<TMove> RepliesBut(TChessboard& p, const TMove* except,
                              const std::function<bool(TChessboard& after)>& keep = nullptr)
{
    std::vector<TMove> out;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (except && SameMove(moves[i], *except))
            continue;
        if (keep && !keep(*PlayLegal(p, moves[i])))
            continue;
        out.push_back(moves[i]);
    }
    return out;
}

struct TProbeRow {
    const char* m_pName;
    int m_nBound;
    int m_nPositions;  // random positions whose White moves lead to the probed ones
    bool m_bKeysOnly;  // only the White moves that mate within five plies
    // Runs the probe on the position (Black to move) and says what it claims.
    std::function<TClaim(TChessboard& p, int bound)> m_Run;
};

const TProbeRow ProbeRows[] = {
    {"FindOnlyBlackReplyWithoutDeepMate", 7, 100, true,
     [](TChessboard& p, int bound) {
         TMove out{};
         const int answer = FindOnlyBlackReplyWithoutDeepMate(p, &out);
         TClaim claim{{}, bound};
         if (answer == 1)
             claim.m_Mated = RepliesBut(p, &out);
         else if (answer == 2)
             claim.m_Mated = RepliesBut(p, nullptr);
         return claim;
     }},
    {"HasSingleBlackEscape", 5, 25, false,
     [](TChessboard& p, int bound) {
         TMove out{};
         TClaim claim{{}, bound};
         if (HasSingleBlackEscape(p, &out))
             claim.m_Mated = RepliesBut(p, &out);
         return claim;
     }},
    {"FindOnlyBlackReplyWithoutQuickMate", 5, 25, false,
     [](TChessboard& p, int bound) {
         TMove out{};
         TClaim claim{{}, bound};
         if (FindOnlyBlackReplyWithoutQuickMate(p, &out))
             claim.m_Mated = RepliesBut(p, &out, [](TChessboard& after) { return !IsCaptureOfLessValue(after); });
         return claim;
     }},
    {"IsEveryBlackMoveMated", 3, 100, true,
     [](TChessboard& p, int bound) {
         TClaim claim{{}, bound};
         if (IsEveryBlackMoveMated(p))
             claim.m_Mated = RepliesBut(p, nullptr);
         return claim;
     }},
};

}  // namespace

class DeepReplyProbes : public ::testing::TestWithParam<TProbeRow> {};

TEST_P(DeepReplyProbes, EveryReplyDeclaredMetIsMatedWithinTheBound)
{
    const TProbeRow& row = GetParam();
    int claims = 0;
    // Nine plies at White's turn: seven left after Black's reply.
    VisitPositionsAfterWhiteMoves(7700, row.m_nPositions, 9, row.m_bKeysOnly, [&](TChessboard& p, const std::string& where) {
        const TClaim claim = Guarded(p, where, [&] { return row.m_Run(p, row.m_nBound); });
        for (const TMove& reply : claim.m_Mated) {
            TChessboard* after = PlayLegal(p, reply);
            const int bound = std::min<int>(claim.m_nBound, after->m_nMoves);
            EXPECT_TRUE(brute::WhiteMatesWithin(*after, bound))
                << row.m_pName << ": " << where << ", reply " << MoveText(reply) << " within " << bound;
            ++claims;
        }
    });
    EXPECT_GT(claims, 5) << row.m_pName;
}

INSTANTIATE_TEST_SUITE_P(Probes, DeepReplyProbes, ::testing::ValuesIn(ProbeRows),
                         [](const ::testing::TestParamInfo<TProbeRow>& info) { return info.param.m_pName; });

TEST(MateInThreeCached, EqualsTheExhaustiveSearch)
{
    std::mt19937 random(7711);
    int mates = 0;
    for (int i = 0; i < 150 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        for (int plies : {3, 5, 7}) {
            TRootPosition root(fen, plies);
            TChessboard& p = root.Board();
            p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
            const bool expected = brute::WhiteMatesWithin(p, std::min(plies, 5));
            EXPECT_EQ(Guarded(p, fen, [&] { return HasWhiteMateInThreeCached(p); }), expected)
                << fen << " with " << plies << " plies";
            mates += expected;
        }
    }
    EXPECT_GT(mates, 10);
}
