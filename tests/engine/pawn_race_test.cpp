// Slow white pawns: wherever AreWhitePawnsTooSlow says no white pawn can
// matter in the moves left, the plain exhaustive search finds no mate
// within those plies (king-and-pawn positions, up to five plies here; the
// longer sweep runs in bench/).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/material_predicates.h"
#include "board/validation.h"
#include "tests/support/brute_force.h"
#include "tests/support/random_endings.h"

namespace {

TEST(PawnRace, SlowPawnsLeaveNoMateWithinThePliesLeft)
{
    std::mt19937 random(121);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    int fired = 0;
    for (int i = 0; i < 100000 && fired < 3000 && !::testing::Test::HasFailure(); ++i) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        for (int plies : {1, 3, 5}) {
            p.m_nMoves = static_cast<uint16_t>(plies);
            p.m_nRootMoves = p.m_nMoves;
            if (!AreWhitePawnsTooSlow(p))
                continue;
            ++fired;
            EXPECT_FALSE(brute::WhiteMatesWithin(p, plies)) << "plies " << plies;
        }
    }
    EXPECT_GT(fired, 100);
}

struct TSlowRow {
    const char* m_Fen;
    int m_nPlies;
    bool m_bSlow;
    const char* m_Note;
};

class SlowPawnCases : public ::testing::TestWithParam<TSlowRow> {};

TEST_P(SlowPawnCases, AsTheMovesLeftSay)
{
    const TSlowRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = static_cast<uint16_t>(row.m_nPlies);
    EXPECT_EQ(AreWhitePawnsTooSlow(p), row.m_bSlow) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowPawnCases,
    ::testing::Values(TSlowRow{"k7/8/8/8/8/8/4P3/4K3 w - - 0 1", 9, false, "e2 promotes in five moves"},
                      TSlowRow{"k7/8/8/8/8/8/4P3/4K3 w - - 0 1", 5, true, "too slow, the king too far above it"},
                      TSlowRow{"8/8/8/8/4k3/8/4P3/4K3 w - - 0 1", 3, false, "the king just above the pawn"}));

}  // namespace
