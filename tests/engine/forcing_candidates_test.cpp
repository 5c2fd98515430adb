// Completing a White candidate list with forcing and squeezing moves: the
// list on entry stays as it was, nothing comes twice, every appended move is
// one White may play, and every check White has ends up in the list.
#include <gtest/gtest.h>

#include <random>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/forcing_candidates.h"
#include "engine/runtime/search_move_makers.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/test_position.h"

using board_text::PlacementAndSide;

namespace {

bool Contains(const TMove* list, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (SameMove(list[i], move))
            return true;
    return false;
}

TEST(ForcingCandidates, AppendsEveryCheckOnceAndKeepsTheListOnEntry)
{
    std::mt19937 rng(9234);
    int positions = 0;
    for (int tries = 0; tries < 20000 && positions < 300; ++tries) {
        TOwnedChessboard b;
        if (!test_position::PlaceRandomValidPosition(rng, *b, 2 + static_cast<int>(rng() % 5), 5))
            continue;
        TChessboard& p = *b;
        TMove legal[MAX_MOVES];
        const int nLegal = GenerateLegalMoves(p, legal, MAX_MOVES);
        if (!nLegal)
            continue;
        ++positions;
        SCOPED_TRACE(PlacementAndSide(p));
        // The caller's own choice on entry: every third legal move.
        TMove list[2 * MAX_MOVES];
        int entry = 0;
        for (int i = 0; i < nLegal; i += 3)
            list[entry++] = legal[i];
        const int n = predicate_guard::Guarded(p, "AppendForcingWhiteCandidates",
                                               [&] { return AppendForcingWhiteCandidates(p, entry, list); });
        ASSERT_GE(n, entry);
        for (int i = 0; i < entry; ++i)
            ASSERT_TRUE(SameMove(list[i], legal[3 * i])) << "the list on entry is kept";
        for (int i = entry; i < n; ++i) {
            ASSERT_FALSE(Contains(list, i, list[i])) << MoveToCoordinateText(list[i]) << " twice";
            ASSERT_TRUE(Contains(legal, nLegal, list[i])) << MoveToCoordinateText(list[i]) << " is no legal move";
        }
        for (int i = 0; i < nLegal; ++i) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = legal[i];
            if (MakeWhiteMove(*next, &move) && next->m_nBlackKingChecker >= 0) {
                ASSERT_TRUE(Contains(list, n, legal[i])) << "check " << MoveToCoordinateText(legal[i]) << " missing";
            }
        }
    }
    EXPECT_GE(positions, 300);
}

TEST(ForcingCandidates, InCheckOnlyEvasionsAreLooked)
{
    TRootPosition root("4k3/8/8/8/8/8/4q3/R3K3 w - - 0 1", 5);
    TMove list[MAX_MOVES];
    const int n = AppendForcingWhiteCandidates(root.Board(), 0, list);
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(list[i].m_nFrom, 4) << "only the king can answer the check: " << MoveToCoordinateText(list[i]);
}

}  // namespace
