// Safe directions of a black rook or queen, by cases.
#include <gtest/gtest.h>

#include "engine/predicates/safe_directions.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

TEST(SafeDirections, RookAndQueenCases)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        bool queen;
        int directions;
    };
    const Row rows[] = {
        {"Kh1 Ra1", "Kh8 Ra8", "a8", false, 2},           // b8 is free; down the file only the capture on a1
        {"Kh1 Ra1 Rb2", "Kh8 Ra8", "a8", false, 2},       // b8 covered, but c8 beyond it is free
        // The guarded queen next to it counts as a capture; c5, c6 and e5
        // lead on to b4, b6 and f4; c7 and e7 are free; d7 and e6 lead
        // only to covered squares.
        {"Kh1 Qd5 Pc4", "Kh8 Qd6", "d6", true, 7},
        {"Kh1 Bd5 Pc4", "Kh8 Rd6", "d6", false, 3},       // the guarded bishop gives nothing
        {"Kh1", "Kh8 Rd6 Nd5 Nc6 Ne6 Nd7", "d6", false, 0}, // walled in by its own men
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        const int n = predicate_guard::Guarded(*b, "CountSafe...Directions", [&] {
            return row.queen ? CountSafeQueenDirections(*b, Sq(row.square)) : CountSafeRookDirections(*b, Sq(row.square));
        });
        EXPECT_EQ(n, row.directions) << row.white << " / " << row.black;
    }
}

TEST(SafeDirections, CheapestAttacker)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kd3 Qd1 Rh4 Nf3", "Kh8");
    EXPECT_EQ(CheapestWhiteAttackerValue(*b, 3, 3), WN) << "the king does not count";
    test_position::PlacePieces(*b, "Kd3", "Kh8");
    EXPECT_EQ(CheapestWhiteAttackerValue(*b, 3, 3), 0);
}

}  // namespace
