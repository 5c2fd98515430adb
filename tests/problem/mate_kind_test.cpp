// Grades of Black's checkmates: ordinary (a field square covered twice),
// model (pure, not every White man taking part) and ideal (pure, every White
// man taking part, or pinning a defender).
#include <gtest/gtest.h>

#include "problem/display_services.h"
#include "tests/support/fen_position.h"

TEST(MateKind, TextbookMatesAreGraded)
{
    const struct {
        const char* fen;
        uint8_t grade;
    } cases[] = {
        {"7k/6Q1/5K2/8/8/8/8/8", 3},      // queen on g7 guarded by the king: every man takes part
        {"7k/6Q1/5K2/8/8/8/P7/8", 2},     // the same with an idle pawn: model mate
        {"7k/6pp/8/8/8/8/8/R3K3", 0},     // not mate: the king is not in check
        {"R6k/6pp/8/8/8/8/8/4K3", 2},     // back-rank mate with self-blocks; the king is idle
        {"7k/7Q/6K1/8/8/8/8/8", 1},       // g7 covered by queen and king: ordinary mate
        {"7k/5Q2/6K1/8/8/8/8/8", 0},      // stalemate is no mate
        // The rook mates; the bishop guards no square of the field but pins
        // the knight that would block on e8, so it takes part; the idle king
        // makes it a model mate.
        {"2R4k/6np/8/8/8/8/1B6/7K", 2},
        // Without the pin the knight blocks: no mate.
        {"2R4k/6np/8/8/8/8/8/7K", 0},
    };
    for (const auto& c : cases) {
        TFenPosition p(c.fen, 2);  // Black to move
        EXPECT_EQ(IsTerminalPosition(p.m_Board.get(), true), c.grade) << c.fen;
    }
}

TEST(MateKind, WithoutTheGradeEveryMateIsOne)
{
    TFenPosition p("7k/6Q1/5K2/8/8/8/8/8", 2);
    EXPECT_EQ(IsTerminalPosition(p.m_Board.get(), false), 1);
}
