// Black's defences once the sea snake is off: a stalemated Black holds, a
// mated one does not, a reply without a quick mate holds; the position and
// its heuristics words come back as they were.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/white/sea_snake_defences.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using predicate_guard::Guarded;

TEST(SeaSnakeDefences, StalemateHoldsMateDoesNot)
{
    const struct {
        const char* m_Fen;
        bool m_bHolds;
        const char* m_Note;
    } rows[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", true, "stalemate: the White move wins nothing"},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", false, "checkmate"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", false, "the only king move is met by Rh8 mate"},
        {"k7/8/8/8/8/8/8/K7 b - - 0 1", true, "bare kings: no mate at all"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 4);
        TChessboard& p = root.Board();
        p.m_nHeuristics = SH_SEASNAKE;
        EXPECT_EQ(Guarded(p, row.m_Note, [&] { return CanBlackDefendWithoutSeaSnake(p); }), row.m_bHolds);
        EXPECT_EQ(Guarded(p, row.m_Note, [&] { return CanBlackDefendAgainstSeaSnake(p); }), row.m_bHolds);
    }
}

TEST(SeaSnakeDefences, KingStepOffTheFirstRankLeavesTheWordsAlone)
{
    TRootPosition off("7k/8/8/8/8/8/8/R5K1 w - - 0 1", 3);
    TChessboard& p = off.Board();
    p.m_nHeuristics = SH_SEASNAKE;
    EXPECT_FALSE(Guarded(p, "rook and king far away", [&] { return HasForcingWhiteKingMoveOffFirstRank(p); }));
    TRootPosition high("7k/8/8/8/8/8/6K1/R7 w - - 0 1", 3);
    EXPECT_FALSE(HasForcingWhiteKingMoveOffFirstRank(high.Board())) << "the king is not on the first rank";
}
