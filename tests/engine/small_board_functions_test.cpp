// Pawn walks, the squares next to two king squares and the black king's
// second ring, by cases and against plain square walks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/predicates/small_board_functions.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using board_text::PlacementAndSide;
using test_position::Sq;

namespace {

TEST(SmallBoardFunctions, PassedPawnWithOneSquareLifted)
{
    struct Row {
        const char* white;
        const char* black;
        const char* pawn;
        const char* lifted;
        bool passed;
    };
    const Row rows[] = {
        {"Ka1 Pe4", "Kh8 Pe6", "e4", "a8", false},   // blocked in front
        {"Ka1 Pe4", "Kh8 Pe6", "e4", "e6", true},    // the blocker lifted
        {"Ka1 Pe4", "Kh8 Pd6", "e4", "a8", false},   // a black pawn beside the path
        {"Ka1 Pe4", "Kh8 Pd6", "e4", "d6", true},
        {"Ka1 Pe4 Pd6", "Kh8", "e4", "a8", true},    // a white pawn beside does not stop it
        {"Ka1 Pe4", "Kh8 Pe7", "e4", "a8", false},   // the walk ends on the seventh rank
        {"Ka1 Pe7", "Kh8 Pd7", "e7", "a8", true},
        {"Ka1 Pa3", "Kh8 Pb5", "a3", "a8", false},   // the edge file has one neighbour file
        {"Ka1 Pe4", "Kh8 Ne5", "e4", "a8", true},    // only pawns stop the walk
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        SCOPED_TRACE(PlacementAndSide(*b));
        const bool passed = predicate_guard::Guarded(*b, "IsWhitePawnPassedWithSquareLifted", [&] {
            return IsWhitePawnPassedWithSquareLifted(*b, Sq(row.pawn), Sq(row.lifted));
        });
        EXPECT_EQ(passed, row.passed) << row.pawn << " with " << row.lifted << " lifted";
    }
}

TEST(SmallBoardFunctions, BlackPawnWalksToASquare)
{
    struct Row {
        const char* white;
        const char* black;
        const char* pawn;
        const char* target;
        bool reaches;
    };
    const Row rows[] = {
        {"Ka1", "Kh8 Pe5", "e5", "e3", true},
        {"Ka1 Ne4", "Kh8 Pe5", "e5", "e3", false},         // blocked, nothing to take
        {"Ka1 Ne4 Nd4", "Kh8 Pe5", "e5", "d2", true},      // takes on d4, then steps down
        {"Ka1 Ne4 Nf4", "Kh8 Pe5", "e5", "e3", true},      // takes on f4, attacks e3
        {"Ka1", "Kh8 Pe5 Pe4", "e5", "e2", true},          // through its own pawn
        {"Ka1", "Kh8 Pe5 Ne4", "e5", "e3", false},         // a black piece blocks
        {"Ka1", "Kh8 Pe5", "e5", "d4", true},              // attacked from one rank above
        {"Ka1", "Kh8 Pe5", "e5", "c3", false},
        {"Ka1", "Kh8 Pe3", "e3", "e3", false},             // not above the target
        {"Ka1", "Kh8 Pe3", "e3", "e5", false},
        {"Ka1 Na4", "Kh8 Pa5", "a5", "a3", false},         // blocked, no capture off the board
    };
    for (const Row& row : rows) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, row.white, row.black);
        SCOPED_TRACE(PlacementAndSide(*b));
        const int t = Sq(row.target);
        EXPECT_EQ(CanBlackPawnReachOrAttackSquare(*b, SquareFile(t), SquareRank(t), Sq(row.pawn)), row.reaches)
            << row.pawn << " to " << row.target;
    }
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1", "Kh8 Pe3");
    EXPECT_TRUE(IsSquareReachableStepwise(*b, 4, 2, Sq("e3"))) << "the walk's own square counts as reached";
}

// The squares next to both, by plain distance; the white king's own square
// counts as held (the black king cannot step there either).
bool PlainCommonNeighboursAttacked(const TChessboard& p, int a, int b)
{
    for (int s = 0; s < 64; ++s) {
        auto near = [s](int x) {
            return std::max(std::abs(SquareFile(s) - SquareFile(x)), std::abs(SquareRank(s) - SquareRank(x))) == 1;
        };
        if (near(a) && near(b) && s != p.WhiteKingSquare() && !plain_attacks::WhiteAttacks(p.m_Squares, s))
            return false;
    }
    return true;
}

TEST(SmallBoardFunctions, CommonNeighboursAndSecondRingAgreeWithSquareWalks)
{
    std::mt19937 rng(9236);
    int positions = 0;
    while (positions < 400) {
        TOwnedChessboard b;
        if (!test_position::PlaceRandomValidPosition(rng, *b, 2 + static_cast<int>(rng() % 8), 1))
            continue;
        ++positions;
        const TChessboard& p = *b;
        SCOPED_TRACE(PlacementAndSide(p));
        for (int a = 0; a < 64; ++a) {
            for (int c = 0; c < 64; ++c) {
                const int d = std::max(std::abs(SquareFile(a) - SquareFile(c)), std::abs(SquareRank(a) - SquareRank(c)));
                if (d != 2)
                    continue;
                ASSERT_EQ(AreCommonNeighboursAttackedByWhite(p, SquareFile(a), SquareRank(a), SquareFile(c), SquareRank(c)),
                          PlainCommonNeighboursAttacked(p, a, c))
                    << a << " and " << c;
            }
        }
        int safe = 0;
        const int king = p.BlackKingSquare();
        for (int s = 0; s < 64; ++s) {
            const int d =
                std::max(std::abs(SquareFile(s) - SquareFile(king)), std::abs(SquareRank(s) - SquareRank(king)));
            if (d == 2 && !IsBlackPiece(p.m_Squares[s]) && s != p.WhiteKingSquare() &&
                !plain_attacks::WhiteAttacks(p.m_Squares, s))
                ++safe;
        }
        ASSERT_EQ(CountSafeSquaresAtDistanceTwoFromBlackKing(p), safe);
    }
}

TEST(SmallBoardFunctions, SecondRingOfACornerKing)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1", "Ka8");
    EXPECT_EQ(CountSafeSquaresAtDistanceTwoFromBlackKing(*b), 5);
    test_position::PlacePieces(*b, "Kh1 Rc1", "Ka8 Pa6");
    EXPECT_EQ(CountSafeSquaresAtDistanceTwoFromBlackKing(*b), 1) << "c-file covered, a6 own pawn, b6 left";
}

}  // namespace
