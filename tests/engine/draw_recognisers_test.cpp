// The drawn-ending recognisers of the move makers against a retrograde
// king-and-pawn table built with our own move generator: wherever a
// recogniser says draw, White cannot force mate. The bishop ending's table
// is larger and runs in bench/.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/material_predicates.h"
#include "tests/support/board_text.h"
#include "tests/support/pawn_ending_tables.h"

namespace {

TEST(DrawRecognisers, KingAndPawnDrawsAreDrawsByTheTable)
{
    pawn_tables::TPawnEndingTable table(false);
    TChessboard& p = table.Scratch();
    int draws = 0, wins = 0;
    std::vector<std::string> wrong;
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int pawn = 8; pawn < 56; ++pawn) {
                const pawn_tables::TMen men{wk, bk, pawn, 64};
                // The makers ask after a Black move: White to move.
                if (!table.SetUp(p, men, true))
                    continue;
                const bool win = table.IsWin(men, true);
                wins += win;
                if (!IsDrawnKingPawnEnding(p))
                    continue;
                ++draws;
                if (win && wrong.size() < 10)
                    wrong.push_back(board_text::PlacementAndSide(p));
            }
    EXPECT_TRUE(wrong.empty()) << "said drawn, won by the table: " << ::testing::PrintToString(wrong);
    // The table itself: the king on the sixth rank ahead of its pawn wins
    // whoever moves; a king behind its pawn on the sixth only stalemates.
    const pawn_tables::TMen sixth{44, 60, 36, 64};   // Ke6, ke8, Pe5
    EXPECT_TRUE(table.IsWin(sixth, true));
    EXPECT_TRUE(table.IsWin(sixth, false));
    const pawn_tables::TMen behind{36, 52, 44, 64};   // Ke5, ke7, Pe6
    EXPECT_FALSE(table.IsWin(behind, true));
    const pawn_tables::TMen rookPawn{1, 40, 8, 64};   // Kb1, ka6, Pa2
    EXPECT_FALSE(table.IsWin(rookPawn, true));
    const pawn_tables::TMen ahead{43, 59, 27, 64};   // Kd6, kd8, Pd4: the king ahead of its pawn wins
    EXPECT_TRUE(table.IsWin(ahead, true));
}

}  // namespace
