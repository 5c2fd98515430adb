// A black pawn's promotion judged by the swap-off on the promotion square:
// usable unless White wins more than the promotion brings, with the gain
// that is left to Black.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/forced_mate/promotion_line_tests.h"

TEST(PromotionExchange, BlackPromotionGainAfterTheSwapOff)
{
    struct TRow {
        const char* fen;  // a black pawn on b2 promotes on b1
        int usable;
        int gain;
        const char* why;
    };
    const TRow rows[] = {
        {"7k/8/8/8/8/8/1p6/7K b - - 0 1", 1, 8, "nothing takes the queen"},
        {"1r5k/8/8/8/8/8/1p6/4R2K b - - 0 1", 1, 4, "the rook takes, the b8 rook retakes: Q for R"},
        {"7k/8/8/8/8/8/1p6/4R2K b - - 0 1", 0, 0, "the rook takes an undefended queen"},
        {"7k/8/8/8/8/8/1pK5/8 b - - 0 1", 0, 0, "the king takes an undefended queen"},
        {"1r5k/8/8/8/8/8/1pK5/8 b - - 0 1", 1, 8, "the king may not take a defended queen"},
        {"1r5k/8/8/8/8/8/1p1N4/4R2K b - - 0 1", 0, 0, "two capturers against one defender"},
        {"1r5k/8/8/8/4b3/8/1p1N4/7K b - - 0 1", 1, 2, "the knight takes and is taken: Q for N"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 2);
        uint8_t out[2] = {9, 9};
        TestMoveAlongKingLine(root.Board(), out, 1, 1, 1, 0);
        EXPECT_EQ(out[0], row.usable) << row.fen << ": " << row.why;
        if (row.usable) {
            EXPECT_EQ(out[1], row.gain) << row.fen << ": " << row.why;
        }
    }
}
