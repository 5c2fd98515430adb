// White line pieces looking through an empty square at black pieces they
// win, by cases, with the board tracked and untracked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/material_predicates.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/line_attacks_through_square.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

using TFinding = std::pair<std::string, std::string>;

std::string Name(int s) { return {static_cast<char>('a' + SquareFile(s)), static_cast<char>('1' + SquareRank(s))}; }

std::vector<TFinding> Findings(TChessboard& p, const char* square)
{
    uint8_t targets[MAX_LINE_ATTACKS_THROUGH_SQUARE], attackers[MAX_LINE_ATTACKS_THROUGH_SQUARE];
    const int n = predicate_guard::Guarded(p, "FindWinningLineAttacksThroughSquare", [&] {
        return FindWinningLineAttacksThroughSquare(p, Sq(square), targets, attackers);
    });
    std::vector<TFinding> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(Name(targets[i]), Name(attackers[i]));
    return out;
}

TEST(LineAttacksThroughSquare, Cases)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        std::vector<TFinding> findings;
    };
    const std::vector<Row> rows = {
        {"Kh1 Ra1", "Kh8 Na7", "a4", {{"a7", "a1"}}},
        {"Kh1 Ra1", "Kh8 Na7 Rb7", "a4", {}},                 // defended, and worth less than the rook
        {"Kh1 Ra1", "Kh8 Qa7 Rb8", "a4", {{"a7", "a1"}}},     // the queen is worth more
        {"Kh1 Qa1", "Kh8 Qa7 Rb7", "a4", {}},                 // queen for queen needs it undefended
        {"Kh1 Ra1", "Kb8 Na7", "a4", {}},                     // the king guards the knight
        {"Kh1 Ra1", "Kh8 Pa7", "a4", {}},                     // pawns are no targets
        {"Kh1 Ra1 Na6", "Kh8 Qa7", "a4", {}},                 // a white man first
        {"Kh1 Ra1", "Kh8 Qa7", "a1", {}},                     // the square is not empty
        {"Kh1 Bb2", "Kh8 Rg7", "d4", {{"g7", "b2"}}},         // diagonal
        {"Kh1 Bb2", "Ka8 Rg7", "c3", {{"g7", "b2"}}},
        {"Ke1 Ba5", "Kh8 Ra4", "c3", {}},                     // the bishop looks from a5 along a5-e1: pinned? no black pinner
        {"Kh1 Qd1 Bd3", "Kh8 Rd7", "d5", {}},                 // the bishop stands in front, it is no line piece here
        {"Ka1 Rb1 Rc2", "Kh8 Qb7 Qh2", "b4", {{"b7", "b1"}}},
        {"Ke1 Re2", "Ka8 Re7 Rh6", "e4", {{"e7", "e2"}}},    // the rook moves along its line to the king
        {"Ke1 Rd2", "Kh8 Ba5 Rd7", "d4", {}},                 // the rook is pinned along a5-e1 (off its line)
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(Findings(*b, row.square), row.findings) << row.white << " / " << row.black << " through " << row.square;
    }
}

TEST(LineAttacksThroughSquare, SweepingRookAllowsOnlyRooks)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1 Bb2", "Ka8 Rg7");
    b->m_nHeuristics = SH_SWEEPINGWHITEROOK;
    EXPECT_TRUE(Findings(*b, "d4").empty());
    test_position::PlacePieces(*b, "Kh1 Rd1", "Ka8 Rd7");
    b->m_nHeuristics = SH_SWEEPINGWHITEROOK;
    EXPECT_EQ(Findings(*b, "d4"), (std::vector<TFinding>{{"d7", "d1"}}));
}

TEST(LineAttacksThroughSquare, TrackedPiecesSeeTheFirstManOnTheirLine)
{
    TOwnedChessboard b;
    // A black bishop between the rook and the square is the target.
    test_position::PlacePieces(*b, "Kh1 Ra1", "Kh8 Ba2");
    UpdateTrackedWhiteSquares(*b);
    ASSERT_TRUE(b->m_bTrackWhitePieces);
    EXPECT_EQ(Findings(*b, "a4"), (std::vector<TFinding>{{"a2", "a1"}}));
    // Untracked, the square's own lines are looked along: a white rook must
    // be the first man below a4, and it is not.
    test_position::PlacePieces(*b, "Kh1 Ra1", "Kh8 Ba2");
    EXPECT_TRUE(Findings(*b, "a4").empty());
    // Straight pieces come before diagonal ones.
    test_position::PlacePieces(*b, "Kh1 Bb2 Rd1", "Ka8 Rg7 Qd7");
    UpdateTrackedWhiteSquares(*b);
    EXPECT_EQ(Findings(*b, "d4"), (std::vector<TFinding>{{"d7", "d1"}, {"g7", "b2"}}));
}

}  // namespace
